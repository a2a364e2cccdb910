#pragma once
// Reading the proven daily results back (their own table, daily_entries, in
// the same database as the all-time entries; the writes go through
// Store::commit with the submits): a whole day for the in-memory ranking,
// and, on PostgreSQL, what other instances stored meanwhile. Ranked by
// fewest moves, then fewest frames, then the earlier submit. SQLite and
// PostgreSQL behave the same. Called by DailyRankings; best() and own() are
// the database's own ranking, for checks and moderators.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/daily_result.h"
#include "server/store.h"

namespace zv::server {

struct DailyEntry {
  std::int64_t rank = 0;     // 1 = best of the day
  std::string device;
  std::string name;
  int moves = 0;
  std::int64_t frames = 0;
  bool operator==(const DailyEntry&) const = default;
};

// On PostgreSQL, what a moderator's deletion of a daily result tells every
// instance on zv_daily: this, then the result's row as a batch's are told
// (daily_row_notice()).
inline constexpr std::string_view kDailyRemovedNotice = "removed from ";

// Thread-safe. Throws StoreError on any failure of the database.
class DailyStore {
 public:
  virtual ~DailyStore() = default;

  // Every result of the date, in ranking order, to `row` (names left out),
  // and the best `top` with their names into `best`, both from one snapshot.
  // False when `stop` was set meanwhile (then it ends early).
  virtual bool load(const std::string& date, const std::function<void(const DailyChange&)>& row, std::size_t top,
                    std::vector<DailyChange>& best, const std::atomic<bool>& stop) = 0;

  // The best `limit` of the date in ranking order, as the database sorts them.
  virtual std::vector<DailyEntry> best(const std::string& date, std::size_t limit) = 0;
  // The device's own result of the date with its rank, counted by the
  // database (a walk over the better results: for checks, not for serving).
  virtual std::optional<DailyEntry> own(const std::string& date, const std::string& device) = 0;

  // Results other instances on the same database stored since the last
  // call, and into `removed` the results a moderator (on any instance)
  // deleted. Sets `lost` when some may have been missed
  // (the connection that hears of them was down): then every day held in
  // memory must be read anew. Does not block.
  virtual std::vector<DailyChange> changes_elsewhere(bool& lost, std::vector<DailyChange>& removed) = 0;
};

// A result as the notifications on zv_daily carry it: day, standalone (0 or
// 1), device, name, moves, frames and seq apart by 0x1F.
std::string daily_row_notice(const DailyChange& c);

// Same URLs as open_store(); creates the tables when missing.
std::unique_ptr<DailyStore> open_daily_store(const std::string& url);
std::unique_ptr<DailyStore> open_sqlite_daily_store(const std::string& path);
std::unique_ptr<DailyStore> open_pg_daily_store(const std::string& url);

}  // namespace zv::server
