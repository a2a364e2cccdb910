#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <mutex>

#include "server/moderation_store.h"

namespace zv::server {
namespace {

// seq orders submits: ties in time rank the earlier submit first. Under
// SQLite's single writer, MAX(seq) + 1 is a safe counter.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS entries (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device TEXT NOT NULL,
  device_key TEXT UNIQUE,
  name TEXT NOT NULL,
  seconds INTEGER NOT NULL,
  seq INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS entries_rank ON entries (seconds, seq);
CREATE INDEX IF NOT EXISTS entries_seq ON entries (seq);
CREATE TABLE IF NOT EXISTS health_probe (id INTEGER PRIMARY KEY, at INTEGER NOT NULL);
)sql";

// device_key is NULL for standalone submissions, so they never conflict.
constexpr const char* kSubmit = R"sql(
INSERT INTO entries (device, device_key, name, seconds, seq)
VALUES (?1, ?2, ?3, ?4, (SELECT COALESCE(MAX(seq), 0) + 1 FROM entries))
ON CONFLICT (device_key) DO UPDATE
  SET name = excluded.name, seconds = excluded.seconds, seq = excluded.seq
  WHERE excluded.seconds < entries.seconds
)sql";

// Hidden entries (moderation_store.h) stay stored but leave the list.
constexpr const char* kBest =
    "SELECT id, device, name, seconds FROM entries WHERE id NOT IN (SELECT entry_id FROM hidden_entries) "
    "ORDER BY seconds, seq LIMIT ?1";
constexpr const char* kRemove = "DELETE FROM entries WHERE id = ?1";
constexpr const char* kProbe = "INSERT OR REPLACE INTO health_probe (id, at) VALUES (1, strftime('%s', 'now'))";

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets the statement on every exit so that it can be used again.
class Use {
 public:
  explicit Use(const Statement& s) : stmt_(s.get()) {}
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("sqlite: cannot open " + path + ": " + why);
    }
    try {
      sqlite3_busy_timeout(db_, 5000);  // the moderation command may write meanwhile
      // WAL with synchronous=NORMAL: a commit survives the process being
      // killed; only a power loss may take the last few.
      exec("PRAGMA journal_mode=WAL");
      exec("PRAGMA synchronous=NORMAL");
      exec(kSchema);
      exec(kModerationSchemaSqlite);
      submit_ = std::make_unique<Statement>(db_, kSubmit);
      best_ = std::make_unique<Statement>(db_, kBest);
      remove_ = std::make_unique<Statement>(db_, kRemove);
    } catch (...) {
      submit_.reset();
      best_.reset();
      remove_.reset();
      sqlite3_close(db_);
      throw;
    }
  }

  ~SqliteStore() override {
    submit_.reset();
    best_.reset();
    remove_.reset();
    sqlite3_close(db_);
  }

  // One transaction, one commit, for the whole batch.
  void submit_batch(const std::vector<Submission>& batch) override {
    std::lock_guard lock(mutex_);
    exec("BEGIN IMMEDIATE");
    try {
      for (const Submission& s : batch) {
        Use q(*submit_);
        bind_text(*q, 1, s.device);
        if (s.standalone) {
          sqlite3_bind_null(*q, 2);
        } else {
          bind_text(*q, 2, s.device);
        }
        bind_text(*q, 3, s.name);
        sqlite3_bind_int64(*q, 4, s.seconds);
        step_done(*q);
      }
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  std::vector<Entry> best(std::size_t limit) override {
    std::lock_guard lock(mutex_);
    return query(static_cast<std::int64_t>(limit));
  }

  std::vector<Entry> all() override {
    std::lock_guard lock(mutex_);
    return query(-1);  // LIMIT -1: no limit
  }

  bool remove(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    Use q(*remove_);
    sqlite3_bind_int64(*q, 1, id);
    step_done(*q);
    return sqlite3_changes(db_) > 0;
  }

  void ping() override {
    std::lock_guard lock(mutex_);
    exec("SELECT 1");
  }

  void probe_write() override {
    std::lock_guard lock(mutex_);
    exec(kProbe);
  }

  // data_version changes when another connection (the moderation command)
  // commits, never for this connection's own writes.
  bool changed_elsewhere() override {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &q, nullptr) != SQLITE_OK) return true;
    std::int64_t version = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    sqlite3_finalize(q);
    bool changed = version < 0 || version != data_version_;
    data_version_ = version;
    return changed;
  }

 private:
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw StoreError("sqlite: " + why);
    }
  }

  void bind_text(sqlite3_stmt* q, int index, const std::string& text) {
    sqlite3_bind_text(q, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

  void step_done(sqlite3_stmt* q) {
    if (sqlite3_step(q) != SQLITE_DONE) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }

  std::vector<Entry> query(std::int64_t limit) {
    Use q(*best_);
    sqlite3_bind_int64(*q, 1, limit);
    std::vector<Entry> out;
    int rc;
    while ((rc = sqlite3_step(*q)) == SQLITE_ROW) {
      Entry e;
      e.id = sqlite3_column_int64(*q, 0);
      e.device = column_text(*q, 1);
      e.name = column_text(*q, 2);
      e.seconds = sqlite3_column_int64(*q, 3);
      out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    return out;
  }

  static std::string column_text(sqlite3_stmt* q, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(q, col))) : std::string();
  }

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::int64_t data_version_ = -1;
  std::unique_ptr<Statement> submit_, best_, remove_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace zv::server
