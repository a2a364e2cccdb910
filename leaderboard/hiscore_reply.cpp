#include "leaderboard/hiscore_reply.h"

#include <algorithm>

#include "game/text.h"
#include "platform/ini.h"
#include "protocol/reply_format.h"

namespace zv {

namespace {

// Writes one record into `row`; a record short of its three fields
// (no "___", or an empty name that was dropped) leaves the row as it was.
void write_row(const std::string& record, HiscoreRow& row, bool with_value2) {
  const auto fields = split_load(reply_format::kFieldSeparator, record, 1);
  if (fields.size() < 3) return;
  row.ID = parse_number(fields[0]).value_or(0);
  row.name = fields[1];
  row.value = String_Timer(std::string_view(fields[2]));
  if (with_value2) row.value2 = parse_number(fields[2]).value_or(0);
}

}  // namespace

void read_hiscore_reply(const HttpReply& reply, int post, HiscoreRows& rows, Value2 value2) {
  if (reply.id != post) return;
  if (reply.status != 0 || reply.http_status != 200) return;
  std::string body = reply.body;
  body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
  if (body.empty() || body == "IOException") return;

  if (body.find(reply_format::kRecordSeparator) == std::string::npos) {
    write_row(body, rows[0], false);
    return;
  }
  const auto records = split_load(reply_format::kRecordSeparator, body, 1);
  // Records after the tenth are never shown.
  const std::size_t shown = std::min<std::size_t>(records.size(), kHiscoreRows);
  for (std::size_t i = 0; i < shown; ++i) write_row(records[i], rows[i], value2 == Value2::Write);
}

}  // namespace zv
