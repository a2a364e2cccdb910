// The daily results on SQLite: a connection of their own to the same file
// (WAL lets it sit beside the all-time entries' connection).
#include <sqlite3.h>

#include <mutex>

#include "server/daily_store.h"

namespace zv::server {
namespace {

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
CREATE INDEX IF NOT EXISTS daily_rank ON daily_entries (day, moves, frames, seq);
)sql";

// device_key is NULL for standalone results, so they never conflict.
constexpr const char* kSubmit = R"sql(
INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run, seq)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, (SELECT COALESCE(MAX(seq), 0) + 1 FROM daily_entries))
ON CONFLICT (day, device_key) DO UPDATE
  SET name = excluded.name, moves = excluded.moves, frames = excluded.frames, run = excluded.run, seq = excluded.seq
  WHERE (excluded.moves, excluded.frames) < (daily_entries.moves, daily_entries.frames)
)sql";

constexpr const char* kBest = R"sql(
SELECT device, name, moves, frames FROM daily_entries WHERE day = ?1 ORDER BY moves, frames, seq LIMIT ?2
)sql";

constexpr const char* kOwn = R"sql(
SELECT o.device, o.name, o.moves, o.frames,
       (SELECT COUNT(*) + 1 FROM daily_entries b
        WHERE b.day = o.day AND (b.moves, b.frames, b.seq) < (o.moves, o.frames, o.seq))
FROM daily_entries o WHERE o.day = ?1 AND o.device_key = ?2
)sql";

class SqliteDailyStore final : public DailyStore {
 public:
  explicit SqliteDailyStore(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("sqlite: cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    char* err = nullptr;
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, &err) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      sqlite3_close(db_);
      throw StoreError("sqlite: " + why);
    }
  }
  ~SqliteDailyStore() override { sqlite3_close(db_); }

  void submit(const DailyResult& r) override {
    std::lock_guard lock(mutex_);
    Query q(*this, kSubmit);
    q.text(1, r.date);
    q.text(2, r.device);
    if (r.standalone)
      sqlite3_bind_null(q.stmt, 3);
    else
      q.text(3, r.device);
    q.text(4, r.name);
    sqlite3_bind_int64(q.stmt, 5, r.moves);
    sqlite3_bind_int64(q.stmt, 6, r.frames);
    q.text(7, r.run);
    if (sqlite3_step(q.stmt) != SQLITE_DONE) fail();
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
    const int rc = sqlite3_step(q.stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail();
    DailyEntry e = row(q.stmt);
    e.rank = sqlite3_column_int64(q.stmt, 4);
    return e;
  }

 private:
  // One statement, prepared for one use and finalised on every exit.
  struct Query {
    Query(SqliteDailyStore& s, const char* sql) {
      if (sqlite3_prepare_v2(s.db_, sql, -1, &stmt, nullptr) != SQLITE_OK) s.fail();
    }
    ~Query() { sqlite3_finalize(stmt); }
    void text(int index, const std::string& value) {
      sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* stmt = nullptr;
  };

  static DailyEntry row(sqlite3_stmt* q) {
    DailyEntry e;
    e.device = column_text(q, 0);
    e.name = column_text(q, 1);
    e.moves = sqlite3_column_int(q, 2);
    e.frames = sqlite3_column_int64(q, 3);
    return e;
  }

  static std::string column_text(sqlite3_stmt* q, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(q, col))) : std::string();
  }

  [[noreturn]] void fail() { throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<DailyStore> open_sqlite_daily_store(const std::string& path) {
  return std::make_unique<SqliteDailyStore>(path);
}

}  // namespace zv::server
