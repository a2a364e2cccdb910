// The daily results on SQLite: the table's schema and its upgrade, and a
// connection of their own to the same file for reading (WAL lets it read
// beside the writes of the store's connection).
#include <sqlite3.h>

#include <mutex>

#include "server/daily_store.h"
#include "server/sqlite_store.h"

namespace zv::server {

namespace {

// seq orders equal results: the next value of the table's AUTOINCREMENT
// counter, so the database hands it out (see sqlite_store.cpp). The rank
// index holds the device too, so that a day is read from it alone.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS daily_entries (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  day TEXT NOT NULL,
  device TEXT NOT NULL,
  device_key TEXT,
  name TEXT NOT NULL,
  moves INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  run TEXT NOT NULL,
  seq INTEGER NOT NULL,
  UNIQUE (day, device_key)
);
CREATE INDEX IF NOT EXISTS daily_rank_devices ON daily_entries (day, moves, frames, seq, device_key);
DROP INDEX IF EXISTS daily_rank;
UPDATE sqlite_sequence SET seq = MAX(seq, (SELECT COALESCE(MAX(seq), 0) FROM daily_entries))
  WHERE name = 'daily_entries';
PRAGMA user_version = 1;
)sql";

// user_version 1: the schema above. Before it, seq was MAX(seq) + 1 and
// could run ahead of the AUTOINCREMENT counter, which takes it over from there.
constexpr int kDailySchemaVersion = 1;

// Leaves out the names, which would need the table's own rows; load() gets those from kBest for
// the top few only.
constexpr const char* kRows = R"sql(
SELECT device_key, moves, frames, seq FROM daily_entries WHERE day = ?1 ORDER BY moves, frames, seq
)sql";

// Starts with the same four columns as kOwn, which row() relies on.
constexpr const char* kBest = R"sql(
SELECT device, name, moves, frames, device_key IS NULL, seq FROM daily_entries WHERE day = ?1
ORDER BY moves, frames, seq LIMIT ?2
)sql";

// The rank is one more than the number of rows that sort before the device's own. For (12, 3400,
// 7) against (11, 9000, 2), (12, 3400, 5) and (12, 3400, 8), two are smaller, so the rank is 3.
// Standalone results have a NULL device_key and are never matched as the own row, though they
// count among the better ones.
constexpr const char* kOwn = R"sql(
SELECT o.device, o.name, o.moves, o.frames,
       (SELECT COUNT(*) + 1 FROM daily_entries b
        WHERE b.day = o.day AND (b.moves, b.frames, b.seq) < (o.moves, o.frames, o.seq))
FROM daily_entries o WHERE o.day = ?1 AND o.device_key = ?2
)sql";

// SQLite allocates the message, so it is copied and freed before the throw.
void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    throw StoreError("sqlite: " + why);
  }
}

// A NULL column gives an empty string. The text is fetched before its byte count, as SQLite
// advises, since fetching may convert the value and change its length.
std::string column_text(sqlite3_stmt* q, int col) {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(q, col))) : std::string();
}

// Reads over one connection, shared by the callers under mutex_. The lock spans whole operations,
// so no other query slips into the transaction of load(), and the message fail() reads belongs to
// the call that failed.
class SqliteDailyStore final : public DailyStore {
 public:
  explicit SqliteDailyStore(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // A failed open usually still gives a handle, which holds the message and must be closed; it
    // is null only when memory ran out.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("sqlite: cannot open " + path + ": " + why);
    }
    // Set before the statements below, so that they wait up to five seconds for another
    // connection's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    try {
      exec(db_, "PRAGMA journal_mode=WAL");
      create_sqlite_daily_schema(db_);
    } catch (...) {
      // The destructor does not run when a constructor throws, so the handle is closed here.
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteDailyStore() override { sqlite3_close(db_); }

  // Fills best with the top results, names included, then passes every row of the day to the
  // callback in ranking order. False means it was stopped partway, so the rows passed on are
  // incomplete. Without the shared snapshot, a write between the two reads could put a result in
  // best that the rows lack.
  bool load(const std::string& date, const std::function<void(const DailyChange&)>& row, std::size_t top,
            std::vector<DailyChange>& best, const std::atomic<bool>& stop) override {
    std::lock_guard lock(mutex_);
    exec(db_, "BEGIN");  // one snapshot for both reads
    try {
      best.clear();
      {
        Query q(*this, kBest);
        q.text(1, date);
        sqlite3_bind_int64(q.stmt, 2, static_cast<std::int64_t>(top));
        int rc;
        while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
          DailyChange c;
          c.date = date;
          c.device = column_text(q.stmt, 0);
          c.name = column_text(q.stmt, 1);
          c.moves = sqlite3_column_int(q.stmt, 2);
          c.frames = sqlite3_column_int64(q.stmt, 3);
          c.standalone = sqlite3_column_int(q.stmt, 4) != 0;
          c.seq = sqlite3_column_int64(q.stmt, 5);
          best.push_back(std::move(c));
        }
        if (rc != SQLITE_DONE) fail();
      }
      bool whole = true;
      {
        Query q(*this, kRows);
        q.text(1, date);
        // One object is reused for all rows, so the callback must copy whatever it wants to keep.
        DailyChange c;
        c.date = date;
        int rc;
        std::size_t n = 0;
        while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
          c.standalone = sqlite3_column_type(q.stmt, 0) == SQLITE_NULL;
          c.device = c.standalone ? std::string() : column_text(q.stmt, 0);
          c.moves = sqlite3_column_int(q.stmt, 1);
          c.frames = sqlite3_column_int64(q.stmt, 2);
          c.seq = sqlite3_column_int64(q.stmt, 3);
          row(c);
          // The flag is looked at on rows 65536, 131072 and so on; a day with fewer rows is read
          // to its end even when stopping.
          if (++n % 65536 == 0 && stop) {
            whole = false;
            break;
          }
        }
        // After a stop rc is still SQLITE_ROW, which is no error, so the check applies only to a
        // full walk.
        if (whole && rc != SQLITE_DONE) fail();
      }
      exec(db_, "COMMIT");
      return whole;
    } catch (...) {
      // The result is ignored, so that the first error is the one the caller sees.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  std::vector<DailyEntry> best(const std::string& date, std::size_t limit) override {
    std::lock_guard lock(mutex_);
    Query q(*this, kBest);
    q.text(1, date);
    sqlite3_bind_int64(q.stmt, 2, static_cast<std::int64_t>(limit));
    std::vector<DailyEntry> out;
    int rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
      DailyEntry e = row(q.stmt);
      // Taken before the push: the first row finds out empty and gets rank 1.
      e.rank = static_cast<std::int64_t>(out.size()) + 1;
      out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) fail();
    return out;
  }

  std::optional<DailyEntry> own(const std::string& date, const std::string& device) override {
    std::lock_guard lock(mutex_);
    Query q(*this, kOwn);
    q.text(1, date);
    q.text(2, device);
    // One step is enough, as UNIQUE (day, device_key) allows at most one such row.
    const int rc = sqlite3_step(q.stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail();
    DailyEntry e = row(q.stmt);
    e.rank = sqlite3_column_int64(q.stmt, 4);
    return e;
  }

  // One instance writes an SQLite file: nothing comes from elsewhere.
  std::vector<DailyChange> changes_elsewhere(bool& lost, std::vector<DailyChange>&) override {
    lost = false;
    return {};
  }

 private:
  // One statement, prepared for one use and finalised on every exit.
  struct Query {
    // A throw here skips the destructor, but a failed prepare leaves stmt null, so nothing leaks.
    Query(SqliteDailyStore& s, const char* sql) {
      if (sqlite3_prepare_v2(s.db_, sql, -1, &stmt, nullptr) != SQLITE_OK) s.fail();
    }
    ~Query() { sqlite3_finalize(stmt); }
    void text(int index, const std::string& value) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so value need not outlive this call.
      sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* stmt = nullptr;
  };

  // Inside load() the callback parameter of the same name hides this method.
  static DailyEntry row(sqlite3_stmt* q) {
    DailyEntry e;
    e.device = column_text(q, 0);
    e.name = column_text(q, 1);
    e.moves = sqlite3_column_int(q, 2);
    e.frames = sqlite3_column_int64(q, 3);
    return e;
  }

  [[noreturn]] void fail() { throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace

// The version is read outside the transaction, so two connections may both find it old. The second
// then waits at BEGIN IMMEDIATE and repeats statements that change nothing the second time.
// Raising the counter matters for old tables: with a highest seq of 120 and a counter at 100, it
// becomes 120 and the next insert gets 121.
void create_sqlite_daily_schema(sqlite3* db) {
  sqlite3_stmt* q = nullptr;
  int version = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
    version = sqlite3_column_int(q, 0);
  sqlite3_finalize(q);
  if (version >= kDailySchemaVersion) return;
  exec(db, "BEGIN IMMEDIATE");
  try {
    exec(db, kSchema);
    exec(db, "COMMIT");
  } catch (...) {
    // user_version is rolled back with the tables, so a failed upgrade is tried again at the next
    // open.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::unique_ptr<DailyStore> open_sqlite_daily_store(const std::string& path) {
  return std::make_unique<SqliteDailyStore>(path);
}

}  // namespace zv::server
