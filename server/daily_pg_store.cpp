// The daily results on PostgreSQL, for reading: a connection of its own that
// reads a day with a cursor, and one that LISTENs for what other instances
// store (pg_store.cpp sends it with each batch). A broken connection is
// replaced on the next use.
#include <libpq-fe.h>

#include <chrono>
#include <mutex>
#include <string_view>

#include "server/daily_store.h"
#include "server/pg_store.h"

namespace zv::server {
namespace {

// This order is the ranking: fewer moves, then fewer frames, then the lower seq, so ties have a
// fixed order. The other queries must sort the same way or ranks would disagree.
constexpr const char* kRows =
    "DECLARE day_rows NO SCROLL CURSOR FOR SELECT device_key, moves, frames, seq FROM daily_entries WHERE day = $1 "
    "ORDER BY moves, frames, seq";
// Fetching in portions keeps a large day from being held in memory as one result.
constexpr const char* kFetch = "FETCH 50000 FROM day_rows";

constexpr const char* kBest = R"sql(
SELECT device, name, moves, frames, device_key IS NULL, seq FROM daily_entries WHERE day = $1
ORDER BY moves, frames, seq LIMIT $2::bigint
)sql";

// The rank is one more than the number of rows that sort before the device's own, compared column
// by column. For (10, 500, 7), the rows (9, 900, 8) and (10, 500, 3) come before and (10, 501, 1)
// does not, so the rank is 3. Entries with a null key never match $2.
constexpr const char* kOwn = R"sql(
SELECT o.device, o.name, o.moves, o.frames,
       (SELECT COUNT(*) + 1 FROM daily_entries b
        WHERE b.day = o.day AND (b.moves, b.frames, b.seq) < (o.moves, o.frames, o.seq))
FROM daily_entries o WHERE o.day = $1 AND o.device_key = $2
)sql";

// Without a processor of its own, libpq prints notices to stderr.
void ignore_notice(void*, const char*) {}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The view points into the result's memory, so it must be copied before the result is cleared.
std::string_view cell(PGresult* r, int row, int col) {
  return {PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col))};
}

// One notification of pg_store.cpp: the sender's id, then its rows. This
// instance's own come back too; applying a result twice changes nothing.
std::vector<DailyChange> parse_told(std::string_view payload) {
  // Everything up to the first line feed is skipped; then \x1e parts the rows and \x1f the seven
  // fields, in the order daily_row_notice() writes them. Without a line feed there are no rows.
  std::vector<DailyChange> out;
  std::size_t line = payload.find('\n');
  if (line == std::string_view::npos) return out;
  std::string_view rows = payload.substr(line + 1);
  while (!rows.empty()) {
    std::size_t end = rows.find('\x1e');
    std::string_view row = rows.substr(0, end);
    rows = end == std::string_view::npos ? std::string_view() : rows.substr(end + 1);
    std::string_view f[7];
    // Missing fields come out empty, and an empty number makes stoi or stoll throw, which
    // changes_elsewhere() turns into a loss.
    for (int i = 0; i < 7; ++i) {
      std::size_t cut = row.find('\x1f');
      f[i] = row.substr(0, cut);
      row = cut == std::string_view::npos ? std::string_view() : row.substr(cut + 1);
    }
    DailyChange c;
    c.date = f[0];
    c.standalone = f[1] == "1";
    c.device = f[2];
    c.name = f[3];
    c.moves = std::stoi(std::string(f[4]));
    c.frames = std::stoll(std::string(f[5]));
    c.seq = std::stoll(std::string(f[6]));
    out.push_back(std::move(c));
  }
  return out;
}

// Each connection has its own mutex, so a long load() does not hold up the reading of
// notifications. Statements go through run() on conn_; listener_ may be null while no listening
// connection can be had.
class PgDailyStore final : public DailyStore {
 public:
  explicit PgDailyStore(std::string url) : url_(std::move(url)) {
    connect();
    Result r(PQexec(conn_, kPgDailySchema), PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      // The message is taken before PQfinish frees the connection it belongs to. The destructor
      // does not run when a constructor throws, hence the closing by hand.
      StoreError e = failure("cannot create the daily tables: ");
      PQfinish(conn_);
      throw e;
    }
    // A failure here is not fatal: changes_elsewhere() tries again.
    listen();
  }
  ~PgDailyStore() override {
    PQfinish(conn_);
    PQfinish(listener_);
  }

  // Fills `best` with the first `top` results, then hands each row of the day to `row` in ranking
  // order; false means it was stopped early. mutex_ is held throughout, so `row` must not call
  // back into this store's reads, and best() and own() wait until it ends.
  bool load(const std::string& date, const std::function<void(const DailyChange&)>& row, std::size_t top,
            std::vector<DailyChange>& best, const std::atomic<bool>& stop) override {
    std::lock_guard lock(mutex_);
    // One snapshot for the best and for every row.
    exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
      best.clear();
      const std::string limit = std::to_string(top);
      const char* best_values[2] = {date.c_str(), limit.c_str()};
      Result b = run(kBest, 2, best_values, PGRES_TUPLES_OK);
      for (int i = 0; i < PQntuples(b.get()); ++i) {
        DailyChange c;
        c.date = date;
        c.device = cell(b.get(), i, 0);
        c.name = cell(b.get(), i, 1);
        c.moves = std::stoi(PQgetvalue(b.get(), i, 2));
        c.frames = std::stoll(PQgetvalue(b.get(), i, 3));
        c.standalone = PQgetvalue(b.get(), i, 4)[0] == 't';
        c.seq = std::stoll(PQgetvalue(b.get(), i, 5));
        best.push_back(std::move(c));
      }
      const char* values[1] = {date.c_str()};
      // The date is bound when the cursor is declared, so the fetches take no parameters. The
      // cursor lives only as long as the transaction.
      run(kRows, 1, values, PGRES_COMMAND_OK);
      bool whole = true;
      // One object is reused for all the rows, so `row` must copy what it wants to keep. Its name
      // stays empty, as the cursor does not read names.
      DailyChange c;
      c.date = date;
      for (;;) {
        Result f = run(kFetch, 0, nullptr, PGRES_TUPLES_OK);
        const int n = PQntuples(f.get());
        for (int i = 0; i < n; ++i) {
          c.standalone = PQgetisnull(f.get(), i, 0);
          c.device = c.standalone ? std::string_view() : cell(f.get(), i, 0);
          c.moves = std::stoi(PQgetvalue(f.get(), i, 1));
          c.frames = std::stoll(PQgetvalue(f.get(), i, 2));
          c.seq = std::stoll(PQgetvalue(f.get(), i, 3));
          row(c);
        }
        // Only an empty portion ends the day: 120000 rows take four fetches, of 50000, 50000,
        // 20000 and 0. This test comes before `stop`, so a day read to its end counts as whole
        // even when a stop was asked for meanwhile.
        if (n == 0) break;
        if (stop) {
          whole = false;
          break;
        }
      }
      // Also ends the transaction, and with it the cursor, after an early stop.
      exec("COMMIT");
      return whole;
    } catch (...) {
      // Otherwise the next caller would find conn_ inside a failed transaction. A broken
      // connection has already lost its own.
      if (conn_ && PQstatus(conn_) == CONNECTION_OK) Result(PQexec(conn_, "ROLLBACK"), PQclear);
      throw;
    }
  }

  std::vector<DailyEntry> best(const std::string& date, std::size_t limit) override {
    const std::string text = std::to_string(limit);
    const char* values[2] = {date.c_str(), text.c_str()};
    std::lock_guard lock(mutex_);
    Result r = run(kBest, 2, values, PGRES_TUPLES_OK);
    std::vector<DailyEntry> out;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      DailyEntry e = entry(r.get(), i);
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
    DailyEntry e = entry(r.get(), 0);
    e.rank = std::stoll(PQgetvalue(r.get(), 0, 4));
    return e;
  }

  // Returns the results told since the last call and appends removals to `removed`. When `lost`
  // comes back true, some may be missing and the days have to be read anew.
  std::vector<DailyChange> changes_elsewhere(bool& lost, std::vector<DailyChange>& removed) override {
    std::lock_guard lock(listen_mutex_);
    lost = false;
    // PQconsumeInput takes in what has arrived without waiting for more; PQnotifies below only
    // hands out what was taken in.
    if (listener_ && (PQstatus(listener_) != CONNECTION_OK || !PQconsumeInput(listener_))) {
      PQfinish(listener_);
      listener_ = nullptr;
    }
    if (!listener_) {
      // Whatever was told meanwhile is lost: the caller reads its days anew.
      auto now = std::chrono::steady_clock::now();
      // At most one attempt a second, since connecting blocks the caller. Until one succeeds,
      // calls return nothing and `lost` stays false.
      if (now - last_listen_attempt_ < std::chrono::seconds(1)) return {};
      last_listen_attempt_ = now;
      // Reported only once LISTEN is in force: a reread after that sees what was committed before,
      // and later changes arrive as notifications.
      if (listen()) lost = true;
      return {};
    }
    std::vector<DailyChange> out;
    while (PGnotify* n = PQnotifies(listener_)) {
      std::string_view told(n->extra);
      try {
        // A removal notice has no sender line, so a line feed is put in front for parse_told() to
        // skip.
        if (told.starts_with(kDailyRemovedNotice)) {
          // The same rows as a batch's, after a line of their own.
          for (DailyChange& c : parse_told("\n" + std::string(told.substr(kDailyRemovedNotice.size()))))
            removed.push_back(std::move(c));
        } else {
          std::vector<DailyChange> rows = parse_told(n->extra);
          out.insert(out.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        }
      } catch (const std::exception&) {
        lost = true;  // a notification it cannot read: read the days anew
      }
      // The notification is libpq's memory and `told` points into it, so it is freed after the
      // rows are copied out, on the failing path too.
      PQfreemem(n);
    }
    return out;
  }

 private:
  static DailyEntry entry(PGresult* r, int i) {
    DailyEntry e;
    e.device = cell(r, i, 0);
    e.name = cell(r, i, 1);
    e.moves = std::stoi(PQgetvalue(r, i, 2));
    e.frames = std::stoll(PQgetvalue(r, i, 3));
    return e;
  }

  StoreError failure(const std::string& what) const {
    // PQconnectdb returns null only when it cannot allocate the connection.
    std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return StoreError("postgresql: " + what + why);
  }

  void connect() {
    // A dead connection shows once a call on it fails: that call throws, and the next statement
    // connects again.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
    PQfinish(conn_);
    conn_ = PQconnectdb(url_.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) throw failure("cannot connect: ");
    PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  }

  // A connection that LISTENs on zv_daily; false when it cannot be had now.
  bool listen() {
    // listener_ is set only after LISTEN succeeded, and an old one is not closed here, so it must
    // be null on entry.
    PGconn* c = PQconnectdb(url_.c_str());
    Result r(c && PQstatus(c) == CONNECTION_OK ? PQexec(c, "LISTEN zv_daily") : nullptr, PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      PQfinish(c);
      return false;
    }
    PQsetNoticeProcessor(c, ignore_notice, nullptr);
    listener_ = c;
    return true;
  }

  void exec(const char* sql) { run(sql, 0, nullptr, PGRES_COMMAND_OK); }

  // Under mutex_.
  Result run(const char* sql, int count, const char* const* values, ExecStatusType want) {
    connect();
    // Null types let the server infer each parameter's, and the final 0 asks for text results,
    // which the callers parse.
    Result r(PQexecParams(conn_, sql, count, nullptr, values, nullptr, nullptr, 0), PQclear);
    // Any status other than the expected one is an error, even a successful one of another kind.
    if (r && PQresultStatus(r.get()) == want) return r;
    std::string why = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw StoreError("postgresql: " + why);
  }

  std::string url_;
  std::mutex mutex_;
  PGconn* conn_ = nullptr;
  std::mutex listen_mutex_;
  PGconn* listener_ = nullptr;
  std::chrono::steady_clock::time_point last_listen_attempt_{};
};

}  // namespace

// The writing side of parse_told(): a row reads date, 1 or 0 for standalone, device, name, moves,
// frames, seq. The two must change together.
std::string daily_row_notice(const DailyChange& c) {
  std::string out;
  for (const std::string& f : {c.date, std::string(c.standalone ? "1" : "0"), c.device, c.name,
                               std::to_string(c.moves), std::to_string(c.frames), std::to_string(c.seq)}) {
    // A separator is added only once something is written, so the date, which comes first, must
    // not be empty or the fields would shift.
    if (!out.empty()) out += '\x1f';
    out += f;
  }
  return out;
}

std::unique_ptr<DailyStore> open_pg_daily_store(const std::string& url) { return std::make_unique<PgDailyStore>(url); }

}  // namespace zv::server
