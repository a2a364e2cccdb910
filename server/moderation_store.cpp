// The moderation store on both databases: one set of statements (written so
// that SQLite and PostgreSQL read them alike: CAST for the parameters'
// types, RETURNING for what a write touched), run through the small adapter
// of each database (sql_connection.h).
#include "server/moderation_store.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>

#include "server/sql_connection.h"

namespace zv::server {

// An entry is hidden exactly when it has a row in hidden_entries. No foreign key ties that row to
// the entry, so remove_entry has to delete both. AUTOINCREMENT keeps SQLite from reusing the id of
// a lifted ban, so an old id cannot lift a newer ban.
const char* const kModerationSchemaSqlite = R"sql(
CREATE TABLE IF NOT EXISTS hidden_entries (
  entry_id INTEGER PRIMARY KEY, hidden_by TEXT NOT NULL, hidden_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS name_bans (
  id INTEGER PRIMARY KEY AUTOINCREMENT, pattern TEXT NOT NULL UNIQUE, added_by TEXT NOT NULL, added_at TEXT NOT NULL);
)sql";

// The advisory lock makes instances that start together take turns, since concurrent CREATE TABLE
// IF NOT EXISTS statements can collide in PostgreSQL. It is released when the transaction ends.
const char* const kModerationSchemaPg = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(4817003);
CREATE TABLE IF NOT EXISTS hidden_entries (
  entry_id BIGINT PRIMARY KEY, hidden_by TEXT NOT NULL, hidden_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS name_bans (
  id BIGSERIAL PRIMARY KEY, pattern TEXT NOT NULL UNIQUE, added_by TEXT NOT NULL, added_at TEXT NOT NULL);
COMMIT;
)sql";

namespace {

std::string now_utc() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// A LIKE pattern that finds `part` anywhere, its own % _ and \ taken literally.
std::string contains_pattern(const std::string& part) {
  // `50%_a` becomes `%50\%\_a%`. An empty part gives `%%`, which matches every name, so no filter
  // needs no separate statement.
  std::string out = "%";
  for (char c : part) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

// An empty field reads as 0; text that does not start with a number makes stoll throw.
std::int64_t to_int(const std::string& s) { return s.empty() ? 0 : std::stoll(s); }

// Ranks count the visible entries only: what the board shows.
constexpr const char* kRankedEntries = R"sql(
WITH ranked AS (
  SELECT e.id, e.device, e.name, e.seconds, e.seq,
         CASE WHEN h.entry_id IS NULL THEN 0 ELSE 1 END AS hidden,
         ROW_NUMBER() OVER (PARTITION BY h.entry_id IS NULL ORDER BY e.seconds, e.seq) AS pos
  FROM entries e LEFT JOIN hidden_entries h ON h.entry_id = e.id)
)sql";

// Applied to the finished `ranked` rows, so a search does not renumber them: the entry in place 7
// keeps 7 even as the only match. The ESCAPE character must stay the one contains_pattern writes.
constexpr const char* kNameFilter = " WHERE lower(name) LIKE lower(CAST($1 AS TEXT)) ESCAPE '\\' ";

// The day is $4 so that $1 to $3 mean the same here as in the entries' statements.
constexpr const char* kRankedDaily = R"sql(
WITH ranked AS (
  SELECT id, day, device, name, moves, frames, seq,
         ROW_NUMBER() OVER (ORDER BY moves, frames, seq) AS pos
  FROM daily_entries WHERE day = CAST($4 AS TEXT))
)sql";

class SqlModerationStore final : public ModerationStore {
 public:
  SqlModerationStore(std::unique_ptr<SqlConnection> db, bool pg) : db_(std::move(db)) {
    // Runs on each opening; IF NOT EXISTS leaves existing tables and their rows alone.
    db_->script(pg ? kModerationSchemaPg : kModerationSchemaSqlite);
  }

  std::vector<ModeratedEntry> entries(const EntryQuery& q, std::int64_t& total) override {
    // By rank, the visible entries come first and the hidden ones after them. By name, the id
    // settles equal names, so that pages do not overlap.
    const char* order = q.order == EntryOrder::kRank ? " ORDER BY hidden, seconds, seq " : " ORDER BY name, id ";
    std::lock_guard lock(mutex_);
    std::vector<Value> params{contains_pattern(q.name_contains), q.limit, q.offset};
    // This statement uses only $1, so only that value is passed. COUNT returns one row even when
    // nothing matches, so [0][0] exists. The page is a separate query: a write by another process
    // in between can make the total differ from it.
    total = to_int(db_->query(std::string(kRankedEntries) + "SELECT COUNT(*) FROM ranked" + kNameFilter,
                              {params[0]})[0][0]);
    std::vector<ModeratedEntry> out;
    for (const Row& r :
         db_->query(std::string(kRankedEntries) + "SELECT id, pos, device, name, seconds, hidden FROM ranked" +
                        kNameFilter + order + "LIMIT CAST($2 AS BIGINT) OFFSET CAST($3 AS BIGINT)",
                    params)) {
      bool hidden = r[5] == "1";
      // Hidden entries are numbered in a partition of their own, so their pos is no place on the
      // board and is replaced by 0.
      out.push_back({to_int(r[0]), hidden ? 0 : to_int(r[1]), r[2], r[3], to_int(r[4]), hidden});
    }
    return out;
  }

  std::vector<ModeratedDailyResult> daily_results(const std::string& day, const EntryQuery& q,
                                                  std::int64_t& total) override {
    const char* order = q.order == EntryOrder::kRank ? " ORDER BY pos " : " ORDER BY name, id ";
    std::lock_guard lock(mutex_);
    std::vector<Value> params{contains_pattern(q.name_contains), q.limit, q.offset, day};
    // $2 and $3 stand in the count too, unused, so that the parameters keep their numbers.
    total = to_int(db_->query(std::string(kRankedDaily) + "SELECT COUNT(*) FROM ranked" + kNameFilter +
                                  "AND CAST($2 AS BIGINT) IS NOT NULL AND CAST($3 AS BIGINT) IS NOT NULL",
                              params)[0][0]);
    std::vector<ModeratedDailyResult> out;
    for (const Row& r : db_->query(std::string(kRankedDaily) + "SELECT id, pos, day, device, name, moves, frames FROM ranked" +
                                       kNameFilter + order + "LIMIT CAST($2 AS BIGINT) OFFSET CAST($3 AS BIGINT)",
                                   params)) {
      out.push_back({to_int(r[0]), to_int(r[1]), r[2], r[3], r[4], to_int(r[5]), to_int(r[6])});
    }
    return out;
  }

  bool set_hidden(std::int64_t id, bool hidden, const std::string& who) override {
    std::lock_guard lock(mutex_);
    // Selecting from entries inserts nothing for an unknown id, and the conflict clause nothing
    // for an entry hidden already, whose first hidden_by then stays. Either way no row is returned
    // and the result is false.
    std::vector<Row> touched =
        hidden ? db_->query("INSERT INTO hidden_entries (entry_id, hidden_by, hidden_at) "
                            "SELECT id, CAST($2 AS TEXT), CAST($3 AS TEXT) FROM entries WHERE id = CAST($1 AS BIGINT) "
                            "ON CONFLICT (entry_id) DO NOTHING RETURNING entry_id",
                            {id, who, now_utc()})
               : db_->query("DELETE FROM hidden_entries WHERE entry_id = CAST($1 AS BIGINT) RETURNING entry_id", {id});
    if (!touched.empty()) db_->notify_changed();
    return !touched.empty();
  }

  bool remove_entry(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    // One transaction, so that an entry and its hidden mark go together; otherwise a failure
    // between the two deletes could make a hidden entry visible again.
    db_->script("BEGIN");
    try {
      db_->query("DELETE FROM hidden_entries WHERE entry_id = CAST($1 AS BIGINT) RETURNING entry_id", {id});
      bool removed = !db_->query("DELETE FROM entries WHERE id = CAST($1 AS BIGINT) RETURNING id", {id}).empty();
      // Called before COMMIT, so an exception from it rolls the removal back.
      if (removed) db_->notify_changed();
      db_->script("COMMIT");
      return removed;
    } catch (...) {
      // A StoreError from ROLLBACK is swallowed so that the `throw` below passes on the first
      // error, the one that explains the failure.
      try {
        db_->script("ROLLBACK");
      } catch (const StoreError&) {
      }
      throw;
    }
  }

  std::optional<DailyChange> remove_daily_result(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    // RETURNING hands back the deleted row's values, which could not be looked up afterwards and
    // which the notice and the caller need.
    std::vector<Row> removed = db_->query(
        "DELETE FROM daily_entries WHERE id = CAST($1 AS BIGINT) "
        "RETURNING day, CASE WHEN device_key IS NULL THEN 1 ELSE 0 END, device, name, moves, frames, seq",
        {id});
    if (removed.empty()) return std::nullopt;
    const Row& r = removed[0];
    // The fields are not in column order: r[1], the flag for a NULL device_key, goes third.
    DailyChange c{r[0], r[2], r[1] == "1", r[3], static_cast<int>(to_int(r[4])), to_int(r[5]), to_int(r[6])};
    db_->notify_daily_removed(c);
    return c;
  }

  std::int64_t add_ban(const std::string& pattern, const std::string& who) override {
    std::lock_guard lock(mutex_);
    std::vector<Row> r = db_->query(
        "INSERT INTO name_bans (pattern, added_by, added_at) VALUES (CAST($1 AS TEXT), CAST($2 AS TEXT), "
        "CAST($3 AS TEXT)) ON CONFLICT (pattern) DO NOTHING RETURNING id",
        {pattern, who, now_utc()});
    // 0 means the pattern exists already, which Moderation::ban answers with 409. UNIQUE compares
    // the exact text, so `Bob*` and `bob*` are two bans although they match the same names.
    return r.empty() ? 0 : to_int(r[0][0]);
  }

  bool remove_ban(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    return !db_->query("DELETE FROM name_bans WHERE id = CAST($1 AS BIGINT) RETURNING id", {id}).empty();
  }

  std::vector<NameBan> bans() override {
    std::lock_guard lock(mutex_);
    std::vector<NameBan> out;
    for (const Row& r : db_->query("SELECT id, pattern, added_by, added_at FROM name_bans ORDER BY id", {}))
      out.push_back({to_int(r[0]), r[1], r[2], r[3]});
    return out;
  }

 private:
  // Every method holds it throughout, because all callers share one connection: without it,
  // another thread's statement could land inside remove_entry's transaction.
  std::mutex mutex_;
  std::unique_ptr<SqlConnection> db_;
};

}  // namespace

// The schema script runs in the constructor, so the moderation tables exist before a caller gets
// the store.
std::unique_ptr<ModerationStore> open_moderation_store(const std::string& url) {
  std::unique_ptr<SqlConnection> db = open_sql_connection(url);
  const bool pg = db->postgres();
  return std::make_unique<SqlModerationStore>(std::move(db), pg);
}

}  // namespace zv::server
