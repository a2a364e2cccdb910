#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/thread_signals.h"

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

// A daily result replaces the device's row only when better; the new row
// takes the next value of the table's AUTOINCREMENT counter (its id) as its
// seq, so the database itself numbers the results in the order they come.
// device_key is NULL for standalone results, so they never conflict.
constexpr const char* kDailyDropWorse = R"sql(
DELETE FROM daily_entries WHERE day = ?1 AND device_key = ?2 AND (moves, frames) > (?3, ?4)
)sql";
constexpr const char* kDailyInsert = R"sql(
INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run, seq)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'daily_entries'), 0) + 1)
ON CONFLICT (day, device_key) DO NOTHING
RETURNING seq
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

// The WAL is checkpointed by a thread of its own on a connection of its
// own (PASSIVE: the writer goes on meanwhile), once it holds a quarter of the
// disk's free space or 32768 pages (128 MB), whichever is less. Under a
// steady stream of commits those checkpoints never reach the last frame, so
// the WAL would never start over: once it holds twice the limit and that
// thread's last checkpoint left few frames, the writer copies them itself
// (a few milliseconds, rare enough to stay out of the replies' p99); past
// four times the limit it checkpoints all of it (RESTART). A commit that
// fails (a full disk, say) truncates the WAL, giving its space back, so that
// the next commit, or the health check's, has room once there is any.
constexpr std::int64_t kMaxWalPages = 32768;
constexpr std::int64_t kMinWalPages = 16;
constexpr std::int64_t kLeftOver = 512;  // frames the writer copies itself at most

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) : path_(path) {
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
      exec("PRAGMA wal_autocheckpoint=0");
      exec(kSchema);
      create_sqlite_daily_schema(db_);
      exec(kModerationSchemaSqlite);
      submit_ = std::make_unique<Statement>(db_, kSubmit);
      daily_drop_ = std::make_unique<Statement>(db_, kDailyDropWorse);
      daily_insert_ = std::make_unique<Statement>(db_, kDailyInsert);
      page_size_ = query_int("PRAGMA page_size");
      set_wal_limit();
      sqlite3_wal_hook(db_, &SqliteStore::on_commit, this);
      checkpointer_ = helper_thread([this] { checkpoint_loop(); });
      best_ = std::make_unique<Statement>(db_, kBest);
      remove_ = std::make_unique<Statement>(db_, kRemove);
    } catch (...) {
      finalize();
      sqlite3_close(db_);
      throw;
    }
  }

  ~SqliteStore() override {
    {
      std::lock_guard lock(checkpoint_mutex_);
      stopping_ = true;
    }
    checkpoint_wake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    finalize();
    sqlite3_close(db_);
  }

  // One transaction, one commit, for the whole batch.
  std::vector<DailyChange> commit(const std::vector<Submission>& batch,
                                  const std::vector<DailyResult>& daily) override {
    std::lock_guard lock(mutex_);
    std::vector<DailyChange> changes;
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
      for (const DailyResult& r : daily) {
        if (!r.standalone) {
          Use drop(*daily_drop_);
          bind_text(*drop, 1, r.date);
          bind_text(*drop, 2, r.device);
          sqlite3_bind_int64(*drop, 3, r.moves);
          sqlite3_bind_int64(*drop, 4, r.frames);
          step_done(*drop);
        }
        Use q(*daily_insert_);
        bind_text(*q, 1, r.date);
        bind_text(*q, 2, r.device);
        if (r.standalone) {
          sqlite3_bind_null(*q, 3);
        } else {
          bind_text(*q, 3, r.device);
        }
        bind_text(*q, 4, r.name);
        sqlite3_bind_int64(*q, 5, r.moves);
        sqlite3_bind_int64(*q, 6, r.frames);
        bind_text(*q, 7, r.run);
        int rc = sqlite3_step(*q);
        if (rc == SQLITE_ROW) {
          changes.push_back({r.date, r.device, r.standalone, r.name, r.moves, r.frames, sqlite3_column_int64(*q, 0)});
          rc = sqlite3_step(*q);
        }
        if (rc != SQLITE_DONE) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
      }
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      give_wal_back();
      throw;
    }
    if (wal_frames_ >= 4 * wal_limit_) {
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
      backfilled_ = 0;
      set_wal_limit();
    } else if (writer_finishes_checkpoint()) {
      // Under a steady stream of commits the other thread's checkpoints
      // never catch up with the last frame, so the WAL would never start
      // over: once it is close behind, the writer copies the few frames left
      // itself (no commit comes in meanwhile), and the next transaction
      // starts the WAL anew.
      int in_log = 0, copied = 0;
      int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &in_log, &copied);
      if (rc == SQLITE_OK && copied == in_log) backfilled_ = 0;
    }
    return changes;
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

  // After a failed commit: the WAL's space back first, then a write of its
  // own, and room on the disk for the WAL to grow as far as it may between
  // checkpoints (at least 256 KB), else the next real commit could fail again.
  void probe_write() override {
    std::lock_guard lock(mutex_);
    give_wal_back();
    exec(kProbe);
    set_wal_limit();
    if (free_bytes() < 4 * wal_limit_ * page_size_) throw StoreError("sqlite: the disk has too little room left");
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

  // True once the WAL holds twice the limit and the other thread's last
  // checkpoint left at most kLeftOver frames: the writer's turn.
  bool writer_finishes_checkpoint() const {
    const std::int64_t frames = wal_frames_, copied = backfilled_;
    return frames >= 2 * wal_limit_ && copied > 0 && frames - copied <= kLeftOver;
  }

  // Called by SQLite after each commit with the frames in the WAL.
  static int on_commit(void* self, sqlite3*, const char*, int frames) {
    auto* s = static_cast<SqliteStore*>(self);
    s->wal_frames_ = frames;
    if (frames >= s->wal_limit_) s->checkpoint_wake_.notify_one();
    return SQLITE_OK;
  }

  void checkpoint_loop() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return;  // the writer's own checkpoints past four times the limit remain
    }
    sqlite3_busy_timeout(db, 1000);
    // Opens the file for this connection too: only then does it checkpoint.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    std::unique_lock lock(checkpoint_mutex_);
    for (;;) {
      checkpoint_wake_.wait_for(lock, std::chrono::seconds(1),
                                [this] { return stopping_ || (wal_frames_ >= wal_limit_ && !writer_finishes_checkpoint()); });
      if (stopping_) break;
      if (wal_frames_ < wal_limit_ || writer_finishes_checkpoint()) continue;
      lock.unlock();
      int in_log = 0, copied = 0;
      if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &in_log, &copied) == SQLITE_OK)
        backfilled_ = copied;
      wal_frames_ = 0;  // the next commit tells again
      set_wal_limit();
      lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
  }

  // Truncates the WAL to nothing once its frames are in the database file.
  void give_wal_back() {
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    wal_frames_ = 0;
    backfilled_ = 0;
  }

  std::int64_t free_bytes() const {
    std::string folder = path_.substr(0, path_.find_last_of('/') + 1);
    struct statvfs st {};
    if (statvfs(folder.empty() ? "." : folder.c_str(), &st) != 0) return INT64_MAX;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
  }

  void set_wal_limit() {
    const std::int64_t page = std::max<std::int64_t>(page_size_, 512);
    wal_limit_ = std::clamp<std::int64_t>(free_bytes() / 4 / page, kMinWalPages, kMaxWalPages);
    // A WAL that was reset is also cut back to that size on the disk.
    const std::string sql = "PRAGMA journal_size_limit=" + std::to_string(2 * wal_limit_ * page);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

  std::int64_t query_int(const char* sql) {
    Statement q(db_, sql);
    return sqlite3_step(q.get()) == SQLITE_ROW ? sqlite3_column_int64(q.get(), 0) : 0;
  }

  const std::string path_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::int64_t page_size_ = 4096;
  std::atomic<std::int64_t> wal_limit_{kMaxWalPages};
  std::atomic<std::int64_t> backfilled_{0};  // frames of the WAL in the database file, as last checkpointed
  std::atomic<std::int64_t> wal_frames_{0};
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_wake_;
  bool stopping_ = false;
  std::thread checkpointer_;
  std::int64_t data_version_ = -1;
  void finalize() {
    submit_.reset();
    best_.reset();
    remove_.reset();
    daily_drop_.reset();
    daily_insert_.reset();
  }

  std::unique_ptr<Statement> submit_, best_, remove_, daily_drop_, daily_insert_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace zv::server
