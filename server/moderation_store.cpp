// The moderation store on both databases: one set of statements (written so
// that SQLite and PostgreSQL read them alike: CAST for the parameters'
// types, RETURNING for what a write touched), run through a small adapter
// per database.
#include "server/moderation_store.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <variant>

namespace zv::server {

const char* const kModerationSchemaSqlite = R"sql(
CREATE TABLE IF NOT EXISTS hidden_entries (
  entry_id INTEGER PRIMARY KEY, hidden_by TEXT NOT NULL, hidden_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS name_bans (
  id INTEGER PRIMARY KEY AUTOINCREMENT, pattern TEXT NOT NULL UNIQUE, added_by TEXT NOT NULL, added_at TEXT NOT NULL);
)sql";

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

using Value = std::variant<std::int64_t, std::string>;
using Row = std::vector<std::string>;

// Runs one statement with its parameters ($1, $2, ... in the text) and
// returns its rows as text.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) = 0;
  virtual void script(const char* sql) = 0;
  // Tells the other instances that the entries changed (PostgreSQL; SQLite's
  // readers notice any other connection's commit by themselves).
  virtual void notify_changed() = 0;
};

class SqliteConnection final : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("sqlite: cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  std::vector<Row> query(const std::string& text, const std::vector<Value>& params) override {
    std::string sql = text;  // $N is ?N to SQLite
    for (char& c : sql)
      if (c == '$') c = '?';
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) fail();
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owned(q, sqlite3_finalize);
    for (std::size_t i = 0; i < params.size(); ++i) {
      int at = static_cast<int>(i) + 1;
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        sqlite3_bind_int64(q, at, *n);
      } else {
        const std::string& s = std::get<std::string>(params[i]);
        sqlite3_bind_text(q, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(q); ++c) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
        row.emplace_back(p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(q, c))) : std::string());
      }
      rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail();
    return rows;
  }

  void script(const char* sql) override {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw StoreError("sqlite: " + why);
    }
  }

  void notify_changed() override {}

 private:
  [[noreturn]] void fail() { throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_ = nullptr;
};

using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

void ignore_notice(void*, const char*) {}

class PgConnection final : public SqlConnection {
 public:
  explicit PgConnection(std::string url) : url_(std::move(url)) { connect(); }
  ~PgConnection() override { PQfinish(conn_); }

  std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
    if (PQstatus(conn_) != CONNECTION_OK) connect();  // a broken connection is replaced on the next use
    std::vector<std::string> text;
    for (const Value& v : params)
      text.push_back(std::holds_alternative<std::int64_t>(v) ? std::to_string(std::get<std::int64_t>(v))
                                                             : std::get<std::string>(v));
    std::vector<const char*> values;
    for (const std::string& t : text) values.push_back(t.c_str());
    PgResult r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                            nullptr, 0),
               PQclear);
    ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) fail(r.get());
    std::vector<Row> rows;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      Row row;
      for (int c = 0; c < PQnfields(r.get()); ++c)
        row.emplace_back(PQgetvalue(r.get(), i, c), static_cast<std::size_t>(PQgetlength(r.get(), i, c)));
      rows.push_back(std::move(row));
    }
    return rows;
  }

  void script(const char* sql) override {
    if (PQstatus(conn_) != CONNECTION_OK) connect();
    PgResult r(PQexec(conn_, sql), PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      fail(r.get());
    }
  }

  void notify_changed() override { query("SELECT pg_notify('zv_entries', '')", {}); }

 private:
  void connect() {
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(url_.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) fail(nullptr);
    PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  }

  [[noreturn]] void fail(PGresult* r) {
    std::string why = r ? PQresultErrorMessage(r) : (conn_ ? PQerrorMessage(conn_) : "out of memory");
    if (conn_ && PQtransactionStatus(conn_) == PQTRANS_INERROR) PQclear(PQexec(conn_, "ROLLBACK"));
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw StoreError("postgresql: " + why);
  }

  std::string url_;
  PGconn* conn_ = nullptr;
};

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
  std::string out = "%";
  for (char c : part) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

std::int64_t to_int(const std::string& s) { return s.empty() ? 0 : std::stoll(s); }

// Ranks count the visible entries only: what the board shows.
constexpr const char* kRankedEntries = R"sql(
WITH ranked AS (
  SELECT e.id, e.device, e.name, e.seconds, e.seq,
         CASE WHEN h.entry_id IS NULL THEN 0 ELSE 1 END AS hidden,
         ROW_NUMBER() OVER (PARTITION BY h.entry_id IS NULL ORDER BY e.seconds, e.seq) AS pos
  FROM entries e LEFT JOIN hidden_entries h ON h.entry_id = e.id)
)sql";

constexpr const char* kNameFilter = " WHERE lower(name) LIKE lower(CAST($1 AS TEXT)) ESCAPE '\\' ";

constexpr const char* kRankedDaily = R"sql(
WITH ranked AS (
  SELECT id, day, device, name, moves, frames, seq,
         ROW_NUMBER() OVER (ORDER BY moves, frames, seq) AS pos
  FROM daily_entries WHERE day = CAST($4 AS TEXT))
)sql";

class SqlModerationStore final : public ModerationStore {
 public:
  SqlModerationStore(std::unique_ptr<SqlConnection> db, bool pg) : db_(std::move(db)) {
    db_->script(pg ? kModerationSchemaPg : kModerationSchemaSqlite);
  }

  std::vector<ModeratedEntry> entries(const EntryQuery& q, std::int64_t& total) override {
    const char* order = q.order == EntryOrder::kRank ? " ORDER BY hidden, seconds, seq " : " ORDER BY name, id ";
    std::lock_guard lock(mutex_);
    std::vector<Value> params{contains_pattern(q.name_contains), q.limit, q.offset};
    total = to_int(db_->query(std::string(kRankedEntries) + "SELECT COUNT(*) FROM ranked" + kNameFilter,
                              {params[0]})[0][0]);
    std::vector<ModeratedEntry> out;
    for (const Row& r :
         db_->query(std::string(kRankedEntries) + "SELECT id, pos, device, name, seconds, hidden FROM ranked" +
                        kNameFilter + order + "LIMIT CAST($2 AS BIGINT) OFFSET CAST($3 AS BIGINT)",
                    params)) {
      bool hidden = r[5] == "1";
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
    db_->script("BEGIN");
    try {
      db_->query("DELETE FROM hidden_entries WHERE entry_id = CAST($1 AS BIGINT) RETURNING entry_id", {id});
      bool removed = !db_->query("DELETE FROM entries WHERE id = CAST($1 AS BIGINT) RETURNING id", {id}).empty();
      if (removed) db_->notify_changed();
      db_->script("COMMIT");
      return removed;
    } catch (...) {
      try {
        db_->script("ROLLBACK");
      } catch (const StoreError&) {
      }
      throw;
    }
  }

  bool remove_daily_result(std::int64_t id) override {
    std::lock_guard lock(mutex_);
    return !db_->query("DELETE FROM daily_entries WHERE id = CAST($1 AS BIGINT) RETURNING id", {id}).empty();
  }

  std::int64_t add_ban(const std::string& pattern, const std::string& who) override {
    std::lock_guard lock(mutex_);
    std::vector<Row> r = db_->query(
        "INSERT INTO name_bans (pattern, added_by, added_at) VALUES (CAST($1 AS TEXT), CAST($2 AS TEXT), "
        "CAST($3 AS TEXT)) ON CONFLICT (pattern) DO NOTHING RETURNING id",
        {pattern, who, now_utc()});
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
  std::mutex mutex_;
  std::unique_ptr<SqlConnection> db_;
};

}  // namespace

std::unique_ptr<ModerationStore> open_moderation_store(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    if (url.size() == 7) throw StoreError("sqlite: the URL names no file");
    return std::make_unique<SqlModerationStore>(std::make_unique<SqliteConnection>(url.substr(7)), false);
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return std::make_unique<SqlModerationStore>(std::make_unique<PgConnection>(url), true);
  throw StoreError("unknown database URL (want sqlite:PATH or postgresql://...)");
}

}  // namespace zv::server
