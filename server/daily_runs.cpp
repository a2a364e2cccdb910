/*
 * Serves the stored run at a given rank of a day. A request body is checked first, then the rank
 * is turned into a key by the in-memory rankings and the row is fetched by that key, or taken from
 * the runs kept from earlier requests. Without rankings, or with the day not yet held, the
 * database does the ranking. One mutex covers both the connection and the kept runs.
 */
#include "server/daily_runs.h"

#include <array>

#include "protocol/daily_format.h"
#include "server/fields.h"

namespace zv::server {

namespace {

constexpr const char* kAtRank = R"sql(
SELECT name, moves, frames, run FROM daily_entries WHERE day = CAST($1 AS TEXT)
ORDER BY moves, frames, seq LIMIT 1 OFFSET CAST($2 AS BIGINT)
)sql";

// By the ranking's key: a walk down the same index.
constexpr const char* kByKey = R"sql(
SELECT name, moves, frames, run FROM daily_entries WHERE day = CAST($1 AS TEXT)
AND moves = CAST($2 AS INTEGER) AND frames = CAST($3 AS BIGINT) AND seq = CAST($4 AS BIGINT)
)sql";

// At most two digits are taken, so v cannot overflow. "07" gives 7, while "0", "+1" and "100" are
// refused.
std::optional<std::int64_t> parse_rank(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > static_cast<std::int64_t>(daily_format::kListSize)) return std::nullopt;
  return v;
}

}  // namespace

// Each check runs only while r is empty, so the first refusal is the one returned. The values in v
// follow the order of kKeys: v[0] is the id and v[3] the rank.
DailyRunCheck check_daily_run(std::string_view body, const CheckRules& rules) {
  static constexpr std::array<std::string_view, 4> kKeys = {"id", "hash", "date", "rank"};
  std::array<std::string, 4> v;
  DailyRunCheck out;
  std::optional<Refusal> r = pick_fields(body, kKeys, v);
  if (!r && v[1] != rules.client_value) r = Refusal{403, "wrong client value"};
  if (!r) r = check_device(v[0]);
  std::optional<daily::Date> date;
  if (!r && !(date = daily::parse_date(v[2]))) r = Refusal{400, "date must be YYYY-MM-DD"};
  std::optional<std::int64_t> rank;
  if (!r && !(rank = parse_rank(v[3])))
    r = Refusal{400, "rank must be a whole number from 1 to " + std::to_string(daily_format::kListSize)};
  if (r) {
    out.status = r->status;
    out.reason = std::move(r->reason);
    return out;
  }
  out.date = *date;
  out.rank = *rank;
  return out;
}

std::optional<RankedRun> DailyRuns::at(const std::string& date, std::int64_t rank) {
  if (rank < 1) return std::nullopt;
  std::lock_guard lock(mutex_);
  // OFFSET counts the rows to skip: rank 1 skips 0, rank 3 skips 2.
  const std::vector<Row> rows = db_->query(kAtRank, {date, rank - 1});
  if (rows.empty()) return std::nullopt;
  const Row& r = rows[0];
  return RankedRun{rank, r[0], std::stoi(r[1]), std::stoll(r[2]), r[3]};
}

// The calls to at() come before the lock is taken, because at() locks mutex_ itself and the mutex
// is not recursive.
std::optional<RankedRun> DailyRuns::shown_at(const std::string& date, std::int64_t rank) {
  if (rank < 1 || !rankings_) return at(date, rank);
  const DailyRankings::AtRank found = rankings_->at_rank(date, static_cast<std::size_t>(rank));
  if (!found.held) return at(date, rank);
  if (!found.key) return std::nullopt;
  // The key packs moves above 32 bits of frames, so one comparison orders by both. 12 moves and
  // 3400 frames make 51539610952; shifting right by 32 gives 12 and the mask gives 3400.
  const auto moves = static_cast<std::int64_t>(found.key->order >> 32);
  const auto frames = static_cast<std::int64_t>(found.key->order & 0xffffffffu);
  std::pair<std::string, RankKey> key{date, *found.key};
  std::lock_guard lock(mutex_);
  if (auto it = kept_.find(key); it != kept_.end()) {
    RankedRun run = it->second;
    // A run's rank can shift after it was kept: one stored at rank 3 is at 4 once a better result
    // arrives.
    run.rank = rank;
    return run;
  }
  const std::vector<Row> rows = db_->query(kByKey, {date, moves, frames, found.key->seq});
  if (rows.empty()) {
    // Deleted on another instance a moment ago: the database's own ranking.
    const std::vector<Row> ranked = db_->query(kAtRank, {date, rank - 1});
    if (ranked.empty()) return std::nullopt;
    const Row& r = ranked[0];
    return RankedRun{rank, r[0], std::stoi(r[1]), std::stoll(r[2]), r[3]};
  }
  const Row& r = rows[0];
  RankedRun run{rank, r[0], std::stoi(r[1]), std::stoll(r[2]), r[3]};
  // The whole map is emptied at the limit: with 256 runs kept, the next new one leaves just
  // itself. A deleted result's run may linger until then, but is found only by a key the ranking
  // still gives.
  if (kept_.size() >= kKept) kept_.clear();
  kept_.emplace(std::move(key), run);
  return run;
}

DailyReply DailyRuns::reply(std::string_view body, const CheckRules& rules) {
  const DailyRunCheck check = check_daily_run(body, rules);
  if (check.status != 200) return {check.status, check.reason, ""};
  try {
    const std::optional<RankedRun> run = shown_at(daily::format_date(check.date), check.rank);
    if (!run) return {404, "no result at that rank", ""};
    std::string out = std::to_string(run->rank);
    // The record is rank, name, moves, frames and run with a separator between them, then the
    // record separator.
    for (const std::string& f : {run->name, std::to_string(run->moves), std::to_string(run->frames), run->run})
      out += std::string(daily_format::kFieldSeparator) + f;
    return {200, out + std::string(daily_format::kRecordSeparator), ""};
  } catch (const StoreError& e) {
    return {503, "service unavailable", e.what()};
  }
}

// The rankings are not owned and must outlive the returned object.
std::unique_ptr<DailyRuns> open_daily_runs(const std::string& url, DailyRankings* rankings) {
  return std::make_unique<DailyRuns>(open_sql_connection(url), rankings);
}

}  // namespace zv::server
