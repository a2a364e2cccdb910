// The daily results on PostgreSQL: one connection of their own, statements
// with parameters, a broken connection replaced on the next use. Daily
// traffic is a small share of the service's, so no pool.
#include <libpq-fe.h>

#include <mutex>

#include "server/daily_store.h"

namespace zv::server {
namespace {

constexpr const char* kSchema = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(4817002);
CREATE SEQUENCE IF NOT EXISTS daily_entries_seq;
CREATE TABLE IF NOT EXISTS daily_entries (
  id BIGSERIAL PRIMARY KEY,
  day TEXT NOT NULL,
  device TEXT NOT NULL,
  device_key TEXT,
  name TEXT NOT NULL,
  moves INTEGER NOT NULL,
  frames BIGINT NOT NULL,
  run TEXT NOT NULL,
  seq BIGINT NOT NULL DEFAULT nextval('daily_entries_seq'),
  UNIQUE (day, device_key)
);
CREATE INDEX IF NOT EXISTS daily_rank ON daily_entries (day, moves, frames, seq);
COMMIT;
)sql";

constexpr const char* kSubmit = R"sql(
INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run)
VALUES ($1, $2, $3, $4, $5::integer, $6::bigint, $7)
ON CONFLICT (day, device_key) DO UPDATE
  SET name = EXCLUDED.name, moves = EXCLUDED.moves, frames = EXCLUDED.frames, run = EXCLUDED.run, seq = EXCLUDED.seq
  WHERE (EXCLUDED.moves, EXCLUDED.frames) < (daily_entries.moves, daily_entries.frames)
)sql";

constexpr const char* kBest =
    "SELECT device, name, moves, frames FROM daily_entries WHERE day = $1 ORDER BY moves, frames, seq LIMIT $2::bigint";

constexpr const char* kOwn = R"sql(
SELECT o.device, o.name, o.moves, o.frames,
       (SELECT COUNT(*) + 1 FROM daily_entries b
        WHERE b.day = o.day AND (b.moves, b.frames, b.seq) < (o.moves, o.frames, o.seq))
FROM daily_entries o WHERE o.day = $1 AND o.device_key = $2
)sql";

void ignore_notice(void*, const char*) {}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

class PgDailyStore final : public DailyStore {
 public:
  explicit PgDailyStore(std::string url) : url_(std::move(url)) {
    try {
      connect();
      Result r(PQexec(conn_, kSchema), PQclear);
      if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw failure("cannot create the daily tables: ");
    } catch (...) {
      PQfinish(conn_);
      throw;
    }
  }
  ~PgDailyStore() override { PQfinish(conn_); }

  void submit(const DailyResult& r) override {
    const std::string moves = std::to_string(r.moves), frames = std::to_string(r.frames);
    const char* values[7] = {r.date.c_str(), r.device.c_str(), r.standalone ? nullptr : r.device.c_str(),
                             r.name.c_str(), moves.c_str(), frames.c_str(), r.run.c_str()};
    std::lock_guard lock(mutex_);
    run(kSubmit, 7, values, PGRES_COMMAND_OK);
  }

  std::vector<DailyEntry> best(const std::string& date, std::size_t limit) override {
    const std::string text = std::to_string(limit);
    const char* values[2] = {date.c_str(), text.c_str()};
    std::lock_guard lock(mutex_);
    Result r = run(kBest, 2, values, PGRES_TUPLES_OK);
    std::vector<DailyEntry> out;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      DailyEntry e = row(r.get(), i);
      e.rank = i + 1;
      out.push_back(std::move(e));
    }
    return out;
  }

  std::optional<DailyEntry> own(const std::string& date, const std::string& device) override {
    const char* values[2] = {date.c_str(), device.c_str()};
    std::lock_guard lock(mutex_);
    Result r = run(kOwn, 2, values, PGRES_TUPLES_OK);
    if (PQntuples(r.get()) == 0) return std::nullopt;
    DailyEntry e = row(r.get(), 0);
    e.rank = std::stoll(PQgetvalue(r.get(), 0, 4));
    return e;
  }

 private:
  static DailyEntry row(PGresult* r, int i) {
    DailyEntry e;
    e.device.assign(PQgetvalue(r, i, 0), static_cast<std::size_t>(PQgetlength(r, i, 0)));
    e.name.assign(PQgetvalue(r, i, 1), static_cast<std::size_t>(PQgetlength(r, i, 1)));
    e.moves = std::stoi(PQgetvalue(r, i, 2));
    e.frames = std::stoll(PQgetvalue(r, i, 3));
    return e;
  }

  StoreError failure(const std::string& what) const {
    std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return StoreError("postgresql: " + what + why);
  }

  void connect() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
    PQfinish(conn_);
    conn_ = PQconnectdb(url_.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) throw failure("cannot connect: ");
    PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  }

  // Under mutex_.
  Result run(const char* sql, int count, const char* const* values, ExecStatusType want) {
    connect();
    Result r(PQexecParams(conn_, sql, count, nullptr, values, nullptr, nullptr, 0), PQclear);
    if (r && PQresultStatus(r.get()) == want) return r;
    std::string why = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw StoreError("postgresql: " + why);
  }

  std::string url_;
  std::mutex mutex_;
  PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<DailyStore> open_pg_daily_store(const std::string& url) { return std::make_unique<PgDailyStore>(url); }

}  // namespace zv::server
