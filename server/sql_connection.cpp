// The two adapters of SqlConnection: SQLite (the text's $N read as ?N) and
// PostgreSQL (a broken connection replaced on the next use).
#include "server/sql_connection.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include "server/daily_store.h"

namespace zv::server {

namespace {

// Each query prepares its statement afresh and finalizes it on return, so no statement outlives a
// call and the connection can be closed at any time between calls.
class SqliteConnection final : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    // A failed open usually still hands back a handle holding the error. The message is copied
    // before the close frees it, and the close has to happen here because a constructor that
    // throws never runs its destructor.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("sqlite: cannot open " + path + ": " + why);
    }
    // Another connection holding the lock makes a statement wait up to 5000 ms before it fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  std::vector<Row> query(const std::string& text, const std::vector<Value>& params) override {
    std::string sql = text;  // $N is ?N to SQLite
    // "VALUES ($1, $2)" becomes "VALUES (?1, ?2)". Every dollar sign is changed, so the text may
    // hold one only in front of a parameter number.
    for (char& c : sql)
      if (c == '$') c = '?';
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) fail();
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owned(q, sqlite3_finalize);
    for (std::size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1, the vector from 0: params[0] is bound to ?1.
      int at = static_cast<int>(i) + 1;
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        sqlite3_bind_int64(q, at, *n);
      } else {
        const std::string& s = std::get<std::string>(params[i]);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the binding does not
        // depend on how long the string lives.
        sqlite3_bind_text(q, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    std::vector<Row> rows;
    int rc;
    // A statement that yields no rows ends on the first step with SQLITE_DONE and gives an empty
    // vector; any other final code is an error.
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(q); ++c) {
        // The text is fetched before its length, because the fetch may convert the value and so
        // change its byte count. A NULL column becomes an empty string, which callers cannot tell
        // from stored empty text.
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
    // sqlite3_exec runs all statements in the text and stops at the first that fails; what earlier
    // ones did stays unless the script opened a transaction. The message it allocates is copied,
    // then freed with sqlite3_free.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw StoreError("sqlite: " + why);
    }
  }

  void notify_changed() override {}
  void notify_daily_removed(const DailyChange&) override {}
  bool postgres() const override { return false; }

 private:
  // The exception's text is built before the stack unwinds, so the message is read before the
  // caller's statement is finalized.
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
    // All strings are in place before their pointers are taken below; a vector still growing could
    // move them and leave those pointers dangling.
    for (const Value& v : params)
      text.push_back(std::holds_alternative<std::int64_t>(v) ? std::to_string(std::get<std::int64_t>(v))
                                                             : std::get<std::string>(v));
    std::vector<const char*> values;
    for (const std::string& t : text) values.push_back(t.c_str());
    // No types are passed, so the server infers each one from the statement, which is why the
    // texts use CAST. The null lengths and formats mean zero-terminated text, and the final 0 asks
    // for results as text too.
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
    // PQexec returns only the last statement's result, or that of the first to fail. Only
    // PGRES_COMMAND_OK passes, so a script that ends in a SELECT returning rows counts as failed.
    PgResult r(PQexec(conn_, sql), PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      fail(r.get());
    }
  }

  void notify_changed() override { query("SELECT pg_notify('zv_entries', '')", {}); }
  void notify_daily_removed(const DailyChange& removed) override {
    // The function is used because a plain NOTIFY takes no parameters. Inside a transaction the
    // notice goes out only on commit.
    query("SELECT pg_notify('zv_daily', CAST($1 AS TEXT))",
          {std::string(kDailyRemovedNotice) + daily_row_notice(removed)});
  }
  bool postgres() const override { return true; }

 private:
  void connect() {
    // The old connection's session goes with it, including any open transaction. If the new
    // attempt fails, conn_ holds the failed connection, so the next query or script tries again.
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(url_.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) fail(nullptr);
    // The processor belongs to the connection and must be set on each new one; libpq's default
    // prints notices to stderr.
    PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  }

  [[noreturn]] void fail(PGresult* r) {
    std::string why = r ? PQresultErrorMessage(r) : (conn_ ? PQerrorMessage(conn_) : "out of memory");
    // After an error inside a transaction PostgreSQL refuses further statements until it is rolled
    // back. The message is copied first, since the ROLLBACK overwrites the connection's error
    // text.
    if (conn_ && PQtransactionStatus(conn_) == PQTRANS_INERROR) PQclear(PQexec(conn_, "ROLLBACK"));
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw StoreError("postgresql: " + why);
  }

  std::string url_;
  PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> open_sql_connection(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    // The prefix "sqlite:" is 7 characters, so "sqlite:a.db" opens "a.db". An empty name is
    // refused because SQLite would open a temporary database for it.
    if (url.size() == 7) throw StoreError("sqlite: the URL names no file");
    return std::make_unique<SqliteConnection>(url.substr(7));
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return std::make_unique<PgConnection>(url);
  throw StoreError("unknown database URL (want sqlite:PATH or postgresql://...)");
}

}  // namespace zv::server
