#pragma once
// Watching a ranked daily result: the result at a rank of a day, in the
// ranking's order (fewest moves, then fewest frames, then the earlier
// submit), with its name, moves, frames and run, never its device; and the
// endpoint that serves it (protocol/daily_format.h, kRunPath): the same form,
// client value and device id checks as the list, a date and a rank of the
// ten a ranking shows. Given the service's rankings in memory, the result at
// a rank is the one ShowDaily shows there, read by its key and then kept
// (a key's row never changes: a better result is a row with a new key); a
// day not in memory yet is ranked by the database, in the same order. A connection of
// its own to the service's database (the daily store makes the table).
// Thread-safe. Owned by Core; called on the daily threads.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "model/daily.h"
#include "server/daily_endpoints.h"
#include "server/daily_rankings.h"
#include "server/request_check.h"
#include "server/sql_connection.h"

namespace zv::server {

struct RankedRun {
  std::int64_t rank = 0;
  std::string name;
  int moves = 0;
  std::int64_t frames = 0;
  std::string run;
  bool operator==(const RankedRun&) const = default;
};

struct DailyRunCheck {
  int status = 200;
  std::string reason;
  daily::Date date;
  std::int64_t rank = 0;
};

DailyRunCheck check_daily_run(std::string_view body, const CheckRules& rules);

class DailyRuns {
 public:
  explicit DailyRuns(std::unique_ptr<SqlConnection> db, DailyRankings* rankings = nullptr)
      : db_(std::move(db)), rankings_(rankings) {}

  // The day's result at `rank` (1 = best), as the database ranks it. Throws StoreError.
  std::optional<RankedRun> at(const std::string& date, std::int64_t rank);
  // The day's result at `rank` in the rankings in memory, when given and
  // the day is held; else at(). Throws StoreError.
  std::optional<RankedRun> shown_at(const std::string& date, std::int64_t rank);

  // The endpoint: 200 with the record, 404 when the day has no result
  // there, the check's refusal, or 503 when the database fails.
  DailyReply reply(std::string_view body, const CheckRules& rules);

 private:
  static constexpr std::size_t kKept = 256;  // runs kept by key at most; then they are read anew

  std::mutex mutex_;
  std::unique_ptr<SqlConnection> db_;
  DailyRankings* const rankings_;
  std::map<std::pair<std::string, RankKey>, RankedRun> kept_;  // by date and key
};

// Same URLs as open_store().
std::unique_ptr<DailyRuns> open_daily_runs(const std::string& url, DailyRankings* rankings = nullptr);

}  // namespace zv::server
