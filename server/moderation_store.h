#pragma once
// What moderators see and change, on either database: every all-time entry
// (hidden ones too) and every daily result, paged, in ranking or name order;
// hiding and unhiding an entry (a hidden entry stays stored, keeps its
// device's best, and leaves the list reply), deleting entries and daily
// results, and the name bans. A connection of its own to the service's
// database; the tables are made on first use. Used by Moderation
// (moderation.h) for the admin API and the moderation commands. Thread-safe;
// throws StoreError.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/daily_result.h"
#include "server/store.h"

namespace zv::server {

enum class EntryOrder { kRank, kName };

struct EntryQuery {
  EntryOrder order = EntryOrder::kRank;
  std::string name_contains;  // "" = every entry; else a case-insensitive part of the name
  std::int64_t offset = 0;
  std::int64_t limit = 100;
};

struct ModeratedEntry {
  std::int64_t id = 0;
  std::int64_t rank = 0;  // on the board; 0 while hidden
  std::string device, name;
  std::int64_t seconds = 0;
  bool hidden = false;
};

struct ModeratedDailyResult {
  std::int64_t id = 0;
  std::int64_t rank = 0;  // in the day's ranking
  std::string day, device, name;
  std::int64_t moves = 0, frames = 0;
};

struct NameBan {
  std::int64_t id = 0;
  std::string pattern, added_by, added_at;
};

class ModerationStore {
 public:
  virtual ~ModerationStore() = default;

  // The page asked for, and how many match in all.
  virtual std::vector<ModeratedEntry> entries(const EntryQuery& q, std::int64_t& total) = 0;
  virtual std::vector<ModeratedDailyResult> daily_results(const std::string& day, const EntryQuery& q,
                                                          std::int64_t& total) = 0;
  // False when there is no such entry (or it already was so).
  virtual bool set_hidden(std::int64_t id, bool hidden, const std::string& who) = 0;
  virtual bool remove_entry(std::int64_t id) = 0;
  // The removed daily result as the rankings know it; none when there is no such result.
  virtual std::optional<DailyChange> remove_daily_result(std::int64_t id) = 0;
  // The new ban's id; 0 when the same pattern is banned already.
  virtual std::int64_t add_ban(const std::string& pattern, const std::string& who) = 0;
  virtual bool remove_ban(std::int64_t id) = 0;
  virtual std::vector<NameBan> bans() = 0;
};

// Same URLs as open_store(); the daily results' table must exist (the
// service's daily store makes it).
std::unique_ptr<ModerationStore> open_moderation_store(const std::string& url);

// The moderation tables, for the stores that read them (the list reply
// leaves hidden entries out): SQLite statements, and a PostgreSQL script.
extern const char* const kModerationSchemaSqlite;
extern const char* const kModerationSchemaPg;

}  // namespace zv::server
