#include "server/pg_store.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace zv::server {
namespace {

constexpr std::size_t kMaxConnections = 16;

// The advisory lock lets several instances start at once on an empty
// database without racing each other's CREATE statements.
constexpr const char* kSchema = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(4817001);
CREATE SEQUENCE IF NOT EXISTS entries_seq;
CREATE TABLE IF NOT EXISTS entries (
  id BIGSERIAL PRIMARY KEY,
  device TEXT NOT NULL,
  device_key TEXT UNIQUE,
  name TEXT NOT NULL,
  seconds BIGINT NOT NULL,
  seq BIGINT NOT NULL DEFAULT nextval('entries_seq')
);
CREATE INDEX IF NOT EXISTS entries_rank ON entries (seconds, seq);
COMMIT;
)sql";

// device_key is NULL for standalone submissions, so they never conflict.
constexpr const char* kSubmit = R"sql(
INSERT INTO entries (device, device_key, name, seconds) VALUES ($1, $2, $3, $4::bigint)
ON CONFLICT (device_key) DO UPDATE
  SET name = EXCLUDED.name, seconds = EXCLUDED.seconds, seq = EXCLUDED.seq
  WHERE EXCLUDED.seconds < entries.seconds
)sql";

// LIMIT NULL means no limit.
constexpr const char* kBest =
    "SELECT id, device, name, seconds FROM entries ORDER BY seconds, seq LIMIT $1::bigint";
constexpr const char* kRemove = "DELETE FROM entries WHERE id = $1::bigint";

void ignore_notice(void*, const char*) {}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

class PgStore final : public Store {
 public:
  explicit PgStore(std::string url) : url_(std::move(url)) {
    PGconn* c = connect();
    Result r(PQexec(c, kSchema), PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) fail(c, "cannot create the schema: ");
    prepare(c);
    idle_.push_back(c);
    open_ = 1;
  }

  ~PgStore() override {
    for (PGconn* c : idle_) PQfinish(c);
  }

  void submit(const Submission& s) override {
    std::string seconds = std::to_string(s.seconds);
    const char* values[4] = {s.device.c_str(), s.standalone ? nullptr : s.device.c_str(), s.name.c_str(),
                             seconds.c_str()};
    Lease c(*this);
    Result r(PQexecPrepared(c.get(), "submit", 4, values, nullptr, nullptr, 0), PQclear);
    check(c, r.get(), PGRES_COMMAND_OK);
  }

  std::vector<Entry> best(std::size_t limit) override {
    std::string text = std::to_string(limit);
    return query(text.c_str());
  }

  std::vector<Entry> all() override { return query(nullptr); }

  bool remove(std::int64_t id) override {
    std::string text = std::to_string(id);
    const char* values[1] = {text.c_str()};
    Lease c(*this);
    Result r(PQexecPrepared(c.get(), "remove", 1, values, nullptr, nullptr, 0), PQclear);
    check(c, r.get(), PGRES_COMMAND_OK);
    return std::string(PQcmdTuples(r.get())) != "0";
  }

  void ping() override {
    Lease c(*this);
    Result r(PQexec(c.get(), "SELECT 1"), PQclear);
    check(c, r.get(), PGRES_TUPLES_OK);
  }

 private:
  // A connection borrowed from the pool for one statement.
  class Lease {
   public:
    explicit Lease(PgStore& store) : store_(store), conn_(store.acquire()) {}
    ~Lease() { store_.release(conn_, broken_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PGconn* get() const { return conn_; }
    void mark_broken() { broken_ = true; }

   private:
    PgStore& store_;
    PGconn* conn_;
    bool broken_ = false;
  };

  std::vector<Entry> query(const char* limit) {
    const char* values[1] = {limit};
    Lease c(*this);
    Result r(PQexecPrepared(c.get(), "best", 1, values, nullptr, nullptr, 0), PQclear);
    check(c, r.get(), PGRES_TUPLES_OK);
    std::vector<Entry> out;
    int rows = PQntuples(r.get());
    out.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      Entry e;
      e.id = std::stoll(PQgetvalue(r.get(), i, 0));
      e.device.assign(PQgetvalue(r.get(), i, 1), static_cast<std::size_t>(PQgetlength(r.get(), i, 1)));
      e.name.assign(PQgetvalue(r.get(), i, 2), static_cast<std::size_t>(PQgetlength(r.get(), i, 2)));
      e.seconds = std::stoll(PQgetvalue(r.get(), i, 3));
      out.push_back(std::move(e));
    }
    return out;
  }

  static void check(Lease& c, PGresult* r, ExecStatusType want) {
    if (r && PQresultStatus(r) == want) return;
    std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(c.get());
    if (PQstatus(c.get()) != CONNECTION_OK) c.mark_broken();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw StoreError("postgresql: " + why);
  }

  // Closes a connection that failed while it was being set up.
  [[noreturn]] static void fail(PGconn* c, const std::string& what) {
    std::string why = c ? PQerrorMessage(c) : "out of memory";
    PQfinish(c);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw StoreError("postgresql: " + what + why);
  }

  PGconn* connect() {
    PGconn* c = PQconnectdb(url_.c_str());
    if (!c || PQstatus(c) != CONNECTION_OK) fail(c, "cannot connect: ");
    PQsetNoticeProcessor(c, ignore_notice, nullptr);
    return c;
  }

  static void prepare(PGconn* c) {
    const std::pair<const char*, const char*> statements[] = {
        {"submit", kSubmit}, {"best", kBest}, {"remove", kRemove}};
    for (const auto& [name, sql] : statements) {
      Result r(PQprepare(c, name, sql, 0, nullptr), PQclear);
      if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) fail(c, "");
    }
  }

  PGconn* acquire() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return !idle_.empty() || open_ < kMaxConnections; });
    if (!idle_.empty()) {
      PGconn* c = idle_.back();
      idle_.pop_back();
      return c;
    }
    ++open_;
    lock.unlock();
    try {
      PGconn* c = connect();
      prepare(c);
      return c;
    } catch (...) {
      lock.lock();
      --open_;
      cv_.notify_one();
      throw;
    }
  }

  void release(PGconn* c, bool broken) {
    std::lock_guard lock(mutex_);
    if (broken || PQstatus(c) != CONNECTION_OK) {
      PQfinish(c);
      --open_;
    } else {
      idle_.push_back(c);
    }
    cv_.notify_one();
  }

  std::string url_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<PGconn*> idle_;
  std::size_t open_ = 0;
};

}  // namespace

std::unique_ptr<Store> open_pg_store(const std::string& url) { return std::make_unique<PgStore>(url); }

}  // namespace zv::server
