// read_hiscore_reply on any body: no crash, no read past a record's fields,
// and no row ever holds a separator or a line feed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "leaderboard/hiscore_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const zv::Value2 value2 = data[0] & 1 ? zv::Value2::Write : zv::Value2::Keep;
  const zv::HttpReply reply{1, 0, 200, std::string(reinterpret_cast<const char*>(data + 1), size - 1)};
  zv::HiscoreRows rows;
  zv::read_hiscore_reply(reply, 1, rows, value2);
  for (const zv::HiscoreRow& row : rows) {
    if (row.name.find("___") != std::string::npos || row.name.find(",,,") != std::string::npos ||
        row.name.find('\n') != std::string::npos)
      std::abort();
    if (value2 == zv::Value2::Keep && row.value2 != 0) std::abort();
  }
  zv::HiscoreRows untouched;
  zv::read_hiscore_reply(reply, 2, untouched, value2);  // another request's reply
  for (const zv::HiscoreRow& row : untouched)
    if (row.ID != 0 || !row.name.empty() || row.value != "-1" || row.value2 != 0) std::abort();
  return 0;
}
