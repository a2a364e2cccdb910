/*
 * Judges daily submits and makes the replies to both requests. check() goes from the cheap tests
 * to the costly one, form, name, time window and then the replay, and returns a verdict without
 * storing anything; submit() adds the commit and the reply. The mutex guards the puzzle map alone,
 * so a name check has to be set before requests are served.
 */
#include "server/daily_endpoints.h"

#include <chrono>

#include "model/run_check.h"
#include "protocol/daily_format.h"
#include "server/daily_check.h"

namespace zv::server {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// At most three days are open at once, so their puzzles fit with room to spare.
constexpr std::size_t kPuzzlesKept = 8;

}  // namespace

std::int64_t DailyEndpoints::system_clock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

DailyEndpoints::DailyEndpoints(CheckRules rules, Store& store, DailyRankings& rankings, UnixClock now)
    : rules_(std::move(rules)), store_(store), rankings_(rankings), now_(std::move(now)) {}

// Made outside the lock: the other days' puzzles are not held up meanwhile,
// and those who want the same one wait for it.
daily::Puzzle DailyEndpoints::puzzle(const daily::Date& date) {
  const std::int64_t day = daily::day_number(date);
  std::promise<daily::Puzzle> making;
  std::shared_future<daily::Puzzle> puzzle;
  bool mine = false;
  {
    std::lock_guard lock(mutex_);
    auto it = puzzles_.find(day);
    if (it != puzzles_.end()) {
      puzzle = it->second;
    } else {
      // Callers still waiting for the erased puzzle hold their own copy of its future and are not
      // disturbed.
      if (puzzles_.size() >= kPuzzlesKept) puzzles_.erase(puzzles_.begin());   // the oldest day
      puzzle = making.get_future().share();
      puzzles_.emplace(day, puzzle);
      mine = true;
    }
  }
  // The thread that entered the future fulfils it; the others block in get() below until then.
  if (mine) making.set_value(daily::make_puzzle(date));
  return puzzle.get();
}

std::vector<std::string> DailyEndpoints::open_days(std::int64_t now) {
  // Whole days since 1970: at second 172805 today is day 2, and the list is days 2, 1 and 0,
  // newest first.
  const std::int64_t today = now / kSecondsPerDay;
  std::vector<std::string> out;
  for (std::int64_t d = today; d >= today - 2; --d) out.push_back(daily::format_date(daily::date_of_day(d)));
  return out;
}

DailyEndpoints::Verdict DailyEndpoints::check(std::string_view body) {
  Verdict v;
  DailySubmitCheck check = check_daily_submit(body, rules_);
  if (check.status != 200) {
    v.status = check.status;
    v.reason = std::move(check.reason);
    return v;
  }
  const DailySubmission& s = check.submission;
  if (name_check_) {
    if (auto refused = name_check_(s.name)) {
      v.status = refused->status;
      v.reason = refused->reason;
      return v;
    }
  }
  auto refuse = [&v](std::string why) {
    v.status = 422;
    v.reason = std::move(why);
    return v;
  };

  // Open from the day's first second (UTC) until 48 hours after its last.
  const std::int64_t now = now_();
  // With 48 late hours, day 100 takes runs from second 8640000 up to 8899199; 8899200 is refused.
  const std::int64_t opens = daily::day_number(s.date) * kSecondsPerDay;
  if (now < opens) return refuse("that day has not begun");
  if (now >= opens + kSecondsPerDay + daily_format::kLateSeconds) return refuse("that day's ranking is closed");

  // Reached only for an open day, so a submit with some other date costs no puzzle and pushes none
  // out of the map.
  const daily::Puzzle p = puzzle(s.date);
  const daily::RunResult result = daily::check_run(p.board, p.goal, s.slides, s.frames);
  if (!result.proven) return refuse("the run proves nothing: " + result.refusal);

  // Moves and frames are the replay's, not the sender's claim.
  v.result = {daily::format_date(s.date), s.device, s.standalone, s.name, result.moves, result.frames, s.run};
  v.asker = s.standalone ? std::string() : s.device;
  return v;
}

DailyReply DailyEndpoints::ranking(const std::string& date, const std::string& asker) {
  try {
    return {200, rankings_.reply_now(date, asker), ""};
  } catch (const StoreError& e) {
    return {503, "service unavailable", e.what()};
  }
}

DailyReply DailyEndpoints::submit(std::string_view body) {
  Verdict v = check(body);
  if (v.status != 200) return {v.status, v.reason, ""};
  try {
    // The committed changes enter the rankings before the reply is made, so the reply takes this
    // result into account.
    rankings_.apply(store_.commit({}, {v.result}));
  } catch (const StoreError& e) {
    return {503, "service unavailable", e.what()};
  }
  return ranking(v.result.date, v.asker);
}

DailyReply DailyEndpoints::list(std::string_view body) {
  DailyListCheck check = check_daily_list(body, rules_);
  if (check.status != 200) return {check.status, check.reason, ""};
  // A leading underscore marks a device without an identifier, as in the submit check, so no own
  // rank is looked up.
  return ranking(daily::format_date(check.date), check.device[0] == '_' ? std::string() : check.device);
}

}  // namespace zv::server
