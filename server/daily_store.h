#pragma once
// Storage of the proven daily results, beside the all-time entries (its own
// tables in the same database): per date and device the best result, ranked
// by fewest moves, then fewest frames, then the earlier submit. SQLite and
// PostgreSQL behave the same. Called by DailyEndpoints; the moderation
// commands use all_days().

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace zv::server {

struct DailyResult {
  std::string date;          // YYYY-MM-DD
  std::string device;
  bool standalone = false;   // never replaces another result
  std::string name;
  int moves = 0;
  std::int64_t frames = 0;
  std::string run;           // kept for a later look by a moderator
};

struct DailyEntry {
  std::int64_t rank = 0;     // 1 = best of the day
  std::string device;
  std::string name;
  int moves = 0;
  std::int64_t frames = 0;
  bool operator==(const DailyEntry&) const = default;
};

// Thread-safe. Throws StoreError on any failure of the database.
class DailyStore {
 public:
  virtual ~DailyStore() = default;
  // Keeps the device's better result of the date (an equal one keeps the earlier).
  virtual void submit(const DailyResult& r) = 0;
  // The best `limit` of the date, in ranking order.
  virtual std::vector<DailyEntry> best(const std::string& date, std::size_t limit) = 0;
  // The device's own result of the date with its rank, if it has one.
  virtual std::optional<DailyEntry> own(const std::string& date, const std::string& device) = 0;
};

// Same URLs as open_store(); creates the tables when missing.
std::unique_ptr<DailyStore> open_daily_store(const std::string& url);
std::unique_ptr<DailyStore> open_sqlite_daily_store(const std::string& path);
std::unique_ptr<DailyStore> open_pg_daily_store(const std::string& url);

}  // namespace zv::server
