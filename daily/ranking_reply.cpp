/*
 * Turns the service's reply text into ranking rows, or into one run with its row. Both readers cut
 * the body into records, then fields, and take a number only when the whole field is one. The list
 * reader passes over a bad record; the run reader gives nothing for a bad reply.
 */
#include "daily/ranking_reply.h"

#include <charconv>

#include "game/text.h"
#include "protocol/daily_format.h"

namespace zv {

namespace {

template <typename Int>
bool to_int(const std::string& s, Int& out) {
  // The check of `end` refuses "8x"; from_chars itself refuses an overflow or a leading space.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// The records of a reply, line feeds left out; none without a record separator.
std::vector<std::string> records_of(std::string_view body) {
  std::string text;
  for (char c : body)
    if (c != '\n') text += c;
  if (text.find(daily_format::kRecordSeparator) == std::string::npos) return {};
  return split_load(daily_format::kRecordSeparator, text, 1);
}

}  // namespace

DailyRanking read_daily_reply(std::string_view body) {
  DailyRanking out;
  for (const std::string& record : records_of(body)) {
    const std::vector<std::string> f = split_load(daily_format::kFieldSeparator, record, 1);
    if (f.size() != 4) continue;
    DailyRow row;
    const bool own = f[0] == daily_format::kOwnRecord;
    // Both forms have four fields, but the rank moves: "you___2___9___61" has it in f[1], where a
    // listed row has its name.
    if (own ? !to_int(f[1], row.rank) || !to_int(f[2], row.moves)
            : !to_int(f[0], row.rank) || !to_int(f[2], row.moves))
      continue;
    if (!to_int(f[3], row.frames)) continue;
    // A full list drops further rows, but the loop goes on, so an own record after them still
    // counts.
    if (own) {
      out.own = row;
    } else if (out.rows.size() < daily_format::kListSize) {
      row.name = f[1];
      out.rows.push_back(std::move(row));
    }
  }
  return out;
}

std::optional<DailyRunReply> read_daily_run_reply(std::string_view body) {
  const std::vector<std::string> records = records_of(body);
  if (records.size() != 1) return std::nullopt;
  const std::vector<std::string> f = split_load(daily_format::kFieldSeparator, records[0], 1);
  DailyRunReply out;
  if (f.size() != 5 || !to_int(f[0], out.row.rank) || !to_int(f[2], out.row.moves) || !to_int(f[3], out.row.frames))
    return std::nullopt;
  out.row.name = f[1];
  out.run = f[4];
  return out;
}

}  // namespace zv
