#include "server/daily_endpoints.h"

#include <chrono>

#include "model/run_check.h"
#include "protocol/daily_format.h"
#include "server/daily_check.h"

namespace zv::server {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::size_t kPuzzlesKept = 8;

// One record of the reply, followed by the record separator.
std::string record(std::initializer_list<std::string> fields) {
  std::string out;
  for (const std::string& f : fields) {
    if (!out.empty()) out += daily_format::kFieldSeparator;
    out += f;
  }
  out += daily_format::kRecordSeparator;
  return out;
}

}  // namespace

std::int64_t DailyEndpoints::system_clock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

DailyEndpoints::DailyEndpoints(CheckRules rules, DailyStore& store, UnixClock now)
    : rules_(std::move(rules)), store_(store), now_(std::move(now)) {}

daily::Puzzle DailyEndpoints::puzzle(const daily::Date& date) {
  const std::int64_t day = daily::day_number(date);
  std::lock_guard lock(mutex_);
  auto it = puzzles_.find(day);
  if (it != puzzles_.end()) return it->second;
  if (puzzles_.size() >= kPuzzlesKept) puzzles_.erase(puzzles_.begin());   // the oldest day
  return puzzles_.emplace(day, daily::make_puzzle(date)).first->second;
}

std::string format_daily_reply(const std::vector<DailyEntry>& best, const std::optional<DailyEntry>& own) {
  std::string out;
  for (const DailyEntry& e : best)
    out += record({std::to_string(e.rank), e.name, std::to_string(e.moves), std::to_string(e.frames)});
  if (own)
    out += record({std::string(daily_format::kOwnRecord), std::to_string(own->rank), std::to_string(own->moves),
                   std::to_string(own->frames)});
  return out;
}

DailyReply DailyEndpoints::ranking(const daily::Date& date, const std::string& device) {
  const std::string day = daily::format_date(date);
  try {
    std::vector<DailyEntry> best = store_.best(day, daily_format::kListSize);
    std::optional<DailyEntry> own = device.empty() ? std::nullopt : store_.own(day, device);
    return {200, format_daily_reply(best, own), ""};
  } catch (const StoreError& e) {
    return {503, "service unavailable", e.what()};
  }
}

DailyReply DailyEndpoints::submit(std::string_view body) {
  DailySubmitCheck check = check_daily_submit(body, rules_);
  if (check.status != 200) return {check.status, check.reason, ""};
  const DailySubmission& s = check.submission;
  if (name_check_)
    if (auto refused = name_check_(s.name)) return {refused->status, refused->reason, ""};

  // Open from the day's first second (UTC) until 48 hours after its last.
  const std::int64_t now = now_();
  const std::int64_t opens = daily::day_number(s.date) * kSecondsPerDay;
  if (now < opens) return {422, "that day has not begun", ""};
  if (now >= opens + kSecondsPerDay + daily_format::kLateSeconds) return {422, "that day's ranking is closed", ""};

  const daily::Puzzle p = puzzle(s.date);
  const daily::RunResult result = daily::check_run(p.board, p.goal, s.slides, s.frames);
  if (!result.proven) return {422, "the run proves nothing: " + result.refusal, ""};

  DailyResult stored{daily::format_date(s.date), s.device, s.standalone, s.name, result.moves, result.frames, s.run};
  try {
    store_.submit(stored);
  } catch (const StoreError& e) {
    return {503, "service unavailable", e.what()};
  }
  return ranking(s.date, s.standalone ? std::string() : s.device);
}

DailyReply DailyEndpoints::list(std::string_view body) {
  DailyListCheck check = check_daily_list(body, rules_);
  if (check.status != 200) return {check.status, check.reason, ""};
  return ranking(check.date, check.device[0] == '_' ? std::string() : check.device);
}

}  // namespace zv::server
