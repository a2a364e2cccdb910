#pragma once
// Reads the service's reply with a day's ranking (protocol/daily_format.h):
// up to ten rows and the player's own rank; and the reply with a ranked
// result's run. Pure; called by the ranking and watch screens.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct DailyRow {
  int rank = 0;
  std::string name;   // empty for the player's own row
  int moves = 0;
  std::int64_t frames = 0;
  bool operator==(const DailyRow&) const = default;
};

struct DailyRanking {
  std::vector<DailyRow> rows;   // best first, at most ten
  std::optional<DailyRow> own;
  bool operator==(const DailyRanking&) const = default;
};

// Records that are not of the form are skipped; line feeds are ignored.
DailyRanking read_daily_reply(std::string_view body);

// The reply with one ranked result's run, to watch.
struct DailyRunReply {
  DailyRow row;
  std::string run;
  bool operator==(const DailyRunReply&) const = default;
};
std::optional<DailyRunReply> read_daily_run_reply(std::string_view body);

}  // namespace zv
