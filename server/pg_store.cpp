#include "server/pg_store.h"

#include <libpq-fe.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/moderation_store.h"

namespace zv::server {
namespace {

constexpr std::size_t kMaxConnections = 16;

// Commits in flight at once, each on a connection of its own: one batch's
// statements run while the other's commit is flushed, which one writer
// would wait for. The commits themselves PostgreSQL takes one at a time (a
// transaction that notifies commits under a lock of the whole database), so
// more writers only add work.
constexpr std::size_t kConcurrentCommits = 2;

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
CREATE TABLE IF NOT EXISTS health_probe (id INT PRIMARY KEY, at TIMESTAMPTZ NOT NULL);
COMMIT;
)sql";

// A batch of submits as one statement (one transaction, one commit): the
// columns arrive as arrays, rows keep their order, so seq follows the order of
// the submits. device_key is NULL for standalone submissions, so they never
// conflict. The notification tells the other instances that the entries
// changed; its payload names this instance, which ignores its own.
constexpr const char* kSubmitBatch = R"sql(
WITH batch AS (
  SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::bigint[])
    WITH ORDINALITY AS b(device, device_key, name, seconds, n)
), stored AS (
  INSERT INTO entries (device, device_key, name, seconds)
  SELECT device, device_key, name, seconds FROM batch ORDER BY n
  ON CONFLICT (device_key) DO UPDATE
    SET name = EXCLUDED.name, seconds = EXCLUDED.seconds, seq = EXCLUDED.seq
    WHERE EXCLUDED.seconds < entries.seconds
  RETURNING 1
)
SELECT pg_notify('zv_entries', $5) FROM (SELECT count(*) FROM stored) AS done
)sql";

// Daily results as one statement: the columns as arrays, in order, so that
// seq (the sequence's next value) follows the order of the submits; a
// device's row is replaced only by a better result. The rows it changed
// come back, and go to the other instances as notifications on zv_daily:
// this instance's id on the first line, then rows of fields apart by 0x1F,
// rows apart by 0x1E (neither can be in an id or a name), 16 rows to a
// notification to stay within its 8000 bytes. A result without a device
// (an id of "_") sends an empty one: concat_ws would leave a NULL out.
constexpr const char* kDailyBatch = R"sql(
WITH batch AS (
  SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::int[], $6::bigint[], $7::text[])
    WITH ORDINALITY AS b(day, device, device_key, name, moves, frames, run, n)
), stored AS (
  INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run)
  SELECT day, device, device_key, name, moves, frames, run FROM batch ORDER BY n
  ON CONFLICT (day, device_key) DO UPDATE
    SET name = EXCLUDED.name, moves = EXCLUDED.moves, frames = EXCLUDED.frames, run = EXCLUDED.run, seq = EXCLUDED.seq
    WHERE (EXCLUDED.moves, EXCLUDED.frames) < (daily_entries.moves, daily_entries.frames)
  RETURNING day, device, device_key IS NULL AS standalone, name, moves, frames, seq
), told AS (
  SELECT pg_notify('zv_daily', $8 || E'\n' || string_agg(concat_ws(E'\x1f', day, standalone::int, coalesce(device, ''), name,
                                                                   moves, frames, seq), E'\x1e'))
  FROM (SELECT *, (row_number() OVER () - 1) / 16 AS part FROM stored) AS rows GROUP BY part
)
SELECT day, device, standalone, name, moves, frames, seq, (SELECT count(*) FROM told) FROM stored
)sql";

// LIMIT NULL means no limit.
// Hidden entries (moderation_store.h) stay stored but leave the list.
constexpr const char* kBest =
    "SELECT id, device, name, seconds FROM entries WHERE NOT EXISTS "
    "(SELECT 1 FROM hidden_entries h WHERE h.entry_id = entries.id) ORDER BY seconds, seq LIMIT $1::bigint";
constexpr const char* kRemove = R"sql(
WITH removed AS (DELETE FROM entries WHERE id = $1::bigint RETURNING 1)
SELECT (SELECT count(*) FROM removed), pg_notify('zv_entries', '')
)sql";
constexpr const char* kProbe =
    "INSERT INTO health_probe (id, at) VALUES (1, now()) ON CONFLICT (id) DO UPDATE SET at = EXCLUDED.at";

// A text[] parameter in PostgreSQL's array syntax: every element quoted,
// '"' and backslash escaped, nullptr as NULL. Still a bound value, never SQL.
void append_array(std::string& out, const std::vector<const std::string*>& items) {
  out = "{";
  for (const std::string* item : items) {
    if (out.size() > 1) out += ',';
    if (!item) {
      out += "NULL";
      continue;
    }
    out += '"';
    for (char c : *item) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  out += '}';
}

// Submits for the same device inside one batch are folded into the one that
// a submit-by-submit run would keep (the smallest time, the earliest of
// equals), at its own place: one statement cannot update a row twice.
std::vector<const Submission*> fold_devices(const std::vector<Submission>& batch) {
  std::unordered_map<std::string_view, std::size_t> best;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (batch[i].standalone) continue;
    auto [it, fresh] = best.try_emplace(batch[i].device, i);
    if (!fresh && batch[i].seconds < batch[it->second].seconds) it->second = i;
  }
  std::vector<const Submission*> out;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (batch[i].standalone || best[batch[i].device] == i) out.push_back(&batch[i]);
  }
  return out;
}

// Daily results for the same date and device inside one batch are folded
// into the one that result-by-result storing would keep (the fewest moves,
// then frames, the earliest of equals), at its own place.
std::vector<const DailyResult*> fold_daily(const std::vector<DailyResult>& batch) {
  std::unordered_map<std::string, std::size_t> best;
  auto better = [](const DailyResult& a, const DailyResult& b) {
    return std::pair(a.moves, a.frames) < std::pair(b.moves, b.frames);
  };
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (batch[i].standalone) continue;
    auto [it, fresh] = best.try_emplace(batch[i].date + '\n' + batch[i].device, i);
    if (!fresh && better(batch[i], batch[it->second])) it->second = i;
  }
  std::vector<const DailyResult*> out;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (batch[i].standalone || best[batch[i].date + '\n' + batch[i].device] == i) out.push_back(&batch[i]);
  }
  return out;
}

std::string random_instance_id() {
  std::random_device rd;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x%08x-%d", rd(), rd(), static_cast<int>(getpid()));
  return buf;
}

void ignore_notice(void*, const char*) {}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

class PgStore final : public Store {
 public:
  explicit PgStore(std::string url) : url_(std::move(url)), instance_(random_instance_id()) {
    PGconn* c = connect();
    Result r(PQexec(c, kSchema), PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) fail(c, "cannot create the schema: ");
    Result d(PQexec(c, kPgDailySchema), PQclear);
    if (!d || PQresultStatus(d.get()) != PGRES_COMMAND_OK) fail(c, "cannot create the daily tables: ");
    Result moderation(PQexec(c, kModerationSchemaPg), PQclear);
    if (!moderation || PQresultStatus(moderation.get()) != PGRES_COMMAND_OK) fail(c, "cannot create the schema: ");
    prepare(c);
    idle_.push_back(c);
    open_ = 1;
  }

  ~PgStore() override {
    for (PGconn* c : idle_) PQfinish(c);
    if (listener_) PQfinish(listener_);
  }

  // One statement for each kind the batch holds; both together in one
  // transaction.
  std::vector<DailyChange> commit(const std::vector<Submission>& batch,
                                  const std::vector<DailyResult>& daily) override {
    if (batch.empty() && daily.empty()) return {};
    Lease c(*this);
    const bool both = !batch.empty() && !daily.empty();
    if (both) exec(c, "BEGIN");
    try {
      if (!batch.empty()) store_entries(c, batch);
      std::vector<DailyChange> changes = daily.empty() ? std::vector<DailyChange>() : store_daily(c, daily);
      if (both) exec(c, "COMMIT");
      return changes;
    } catch (...) {
      if (both && PQstatus(c.get()) == CONNECTION_OK) {
        Result rollback(PQexec(c.get(), "ROLLBACK"), PQclear);
      }
      throw;
    }
  }

  std::size_t concurrent_commits() const override { return kConcurrentCommits; }

 private:
  class Lease;
  void store_entries(Lease& c, const std::vector<Submission>& batch) {
    std::vector<const Submission*> rows = fold_devices(batch);
    std::vector<const std::string*> devices, keys, names;
    std::vector<std::string> seconds_text;
    for (const Submission* s : rows) {
      devices.push_back(&s->device);
      keys.push_back(s->standalone ? nullptr : &s->device);
      names.push_back(&s->name);
      seconds_text.push_back(std::to_string(s->seconds));
    }
    std::vector<const std::string*> seconds;
    for (const std::string& t : seconds_text) seconds.push_back(&t);
    std::string arrays[4];
    append_array(arrays[0], devices);
    append_array(arrays[1], keys);
    append_array(arrays[2], names);
    append_array(arrays[3], seconds);
    const char* values[5] = {arrays[0].c_str(), arrays[1].c_str(), arrays[2].c_str(), arrays[3].c_str(),
                             instance_.c_str()};
    Result r(PQexecPrepared(c.get(), "submit_batch", 5, values, nullptr, nullptr, 0), PQclear);
    check(c, r.get(), PGRES_TUPLES_OK);
  }

  std::vector<DailyChange> store_daily(Lease& c, const std::vector<DailyResult>& daily) {
    std::vector<const DailyResult*> rows = fold_daily(daily);
    std::vector<std::string> numbers;
    numbers.reserve(rows.size() * 2);
    std::vector<const std::string*> columns[7];
    for (const DailyResult* d : rows) {
      columns[0].push_back(&d->date);
      columns[1].push_back(&d->device);
      columns[2].push_back(d->standalone ? nullptr : &d->device);
      columns[3].push_back(&d->name);
      numbers.push_back(std::to_string(d->moves));
      columns[4].push_back(&numbers.back());
      numbers.push_back(std::to_string(d->frames));
      columns[5].push_back(&numbers.back());
      columns[6].push_back(&d->run);
    }
    std::string arrays[7];
    const char* values[8];
    for (int i = 0; i < 7; ++i) {
      append_array(arrays[i], columns[i]);
      values[i] = arrays[i].c_str();
    }
    values[7] = instance_.c_str();
    Result r(PQexecPrepared(c.get(), "daily_batch", 8, values, nullptr, nullptr, 0), PQclear);
    check(c, r.get(), PGRES_TUPLES_OK);
    std::vector<DailyChange> out;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      DailyChange ch;
      ch.date = PQgetvalue(r.get(), i, 0);
      ch.device.assign(PQgetvalue(r.get(), i, 1), static_cast<std::size_t>(PQgetlength(r.get(), i, 1)));
      ch.standalone = PQgetvalue(r.get(), i, 2)[0] == 't';
      ch.name.assign(PQgetvalue(r.get(), i, 3), static_cast<std::size_t>(PQgetlength(r.get(), i, 3)));
      ch.moves = std::stoi(PQgetvalue(r.get(), i, 4));
      ch.frames = std::stoll(PQgetvalue(r.get(), i, 5));
      ch.seq = std::stoll(PQgetvalue(r.get(), i, 6));
      out.push_back(std::move(ch));
    }
    return out;
  }

  void exec(Lease& c, const char* sql) {
    Result r(PQexec(c.get(), sql), PQclear);
    check(c, r.get(), PGRES_COMMAND_OK);
  }

 public:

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
    check(c, r.get(), PGRES_TUPLES_OK);
    return std::string(PQgetvalue(r.get(), 0, 0)) != "0";
  }

  void ping() override {
    Lease c(*this);
    Result r(PQexec(c.get(), "SELECT 1"), PQclear);
    check(c, r.get(), PGRES_TUPLES_OK);
  }

  void probe_write() override {
    Lease c(*this);
    Result r(PQexec(c.get(), kProbe), PQclear);
    check(c, r.get(), PGRES_COMMAND_OK);
  }

  // Notifications from the other instances and the moderation command
  // arrive on a connection of their own that LISTENs. While it is down,
  // anything may have changed.
  bool changed_elsewhere() override {
    std::lock_guard lock(listen_mutex_);
    if (listener_ && (PQstatus(listener_) != CONNECTION_OK || !PQconsumeInput(listener_))) {
      PQfinish(listener_);
      listener_ = nullptr;
    }
    if (!listener_) {
      auto now = std::chrono::steady_clock::now();
      if (now - last_listen_attempt_ < std::chrono::seconds(1)) return true;
      last_listen_attempt_ = now;
      PGconn* c = PQconnectdb(url_.c_str());
      Result r(c && PQstatus(c) == CONNECTION_OK ? PQexec(c, "LISTEN zv_entries") : nullptr, PQclear);
      if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        PQfinish(c);
        return true;
      }
      PQsetNoticeProcessor(c, ignore_notice, nullptr);
      listener_ = c;
      return true;
    }
    bool changed = false;
    while (PGnotify* n = PQnotifies(listener_)) {
      if (instance_ != n->extra) changed = true;
      PQfreemem(n);
    }
    return changed;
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
        {"submit_batch", kSubmitBatch}, {"daily_batch", kDailyBatch}, {"best", kBest}, {"remove", kRemove}};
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

  const std::string instance_;
  std::mutex listen_mutex_;
  PGconn* listener_ = nullptr;
  std::chrono::steady_clock::time_point last_listen_attempt_{};
};

}  // namespace

const char* const kPgDailySchema = R"sql(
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
CREATE INDEX IF NOT EXISTS daily_rank_devices ON daily_entries (day, moves, frames, seq) INCLUDE (device_key);
DROP INDEX IF EXISTS daily_rank;
COMMIT;
)sql";

std::unique_ptr<Store> open_pg_store(const std::string& url) { return std::make_unique<PgStore>(url); }

}  // namespace zv::server
