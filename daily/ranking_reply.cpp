#include "daily/ranking_reply.h"

#include <charconv>

#include "game/text.h"
#include "protocol/daily_format.h"

namespace zv {

namespace {

template <typename Int>
bool to_int(const std::string& s, Int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

DailyRanking read_daily_reply(std::string_view body) {
  std::string text;
  for (char c : body)
    if (c != '\n') text += c;
  DailyRanking out;
  if (text.find(daily_format::kRecordSeparator) == std::string::npos) return out;
  for (const std::string& record : split_load(daily_format::kRecordSeparator, text, 1)) {
    const std::vector<std::string> f = split_load(daily_format::kFieldSeparator, record, 1);
    if (f.size() != 4) continue;
    DailyRow row;
    const bool own = f[0] == daily_format::kOwnRecord;
    if (own ? !to_int(f[1], row.rank) || !to_int(f[2], row.moves)
            : !to_int(f[0], row.rank) || !to_int(f[2], row.moves))
      continue;
    if (!to_int(f[3], row.frames)) continue;
    if (own) {
      out.own = row;
    } else if (out.rows.size() < daily_format::kListSize) {
      row.name = f[1];
      out.rows.push_back(std::move(row));
    }
  }
  return out;
}

}  // namespace zv
