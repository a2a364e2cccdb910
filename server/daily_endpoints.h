#pragma once
// The two endpoints of the puzzle of the day, apart from the HTTP server. A
// submit is stored only when its run, replayed on the date's own board with
// the game's timing rules, solves it in the frames it claims, and only while
// the day's ranking is open (the day itself and 48 hours after it, UTC);
// else 422 and nothing is stored. Both reply with the day's top ten and the
// device's own rank, from the in-memory rankings. The service runs the steps
// on threads of their own (check() on the daily workers, the store through
// the submit queue's group commit, the reply on the connection's thread);
// submit() and list() run them in one go, for the tests, which give a clock
// of their own.

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/daily.h"
#include "server/daily_rankings.h"
#include "server/daily_result.h"
#include "server/fields.h"
#include "server/request_check.h"
#include "server/store.h"

namespace zv::server {

struct DailyReply {
  int status = 200;
  std::string body;   // without the line feed the service adds to texts
  std::string log;    // a store error's message for the log, when there is one
};

class DailyEndpoints {
 public:
  using UnixClock = std::function<std::int64_t()>;   // seconds since 1970, UTC
  static std::int64_t system_clock();

  DailyEndpoints(CheckRules rules, Store& store, DailyRankings& rankings, UnixClock now = system_clock);

  // A submit checked and its run replayed; status 200: `result` is to be
  // stored, and the reply is the ranking of `result.date` for `asker`.
  struct Verdict {
    int status = 200;
    std::string reason;
    DailyResult result;
    std::string asker;  // "" for a device without an identifier: no own record
  };
  // Thread-safe; a day's first puzzle takes up to a few tenths of a second.
  Verdict check(std::string_view body);

  // The dates whose rankings take results at `now` (that day, UTC, and the two before).
  static std::vector<std::string> open_days(std::int64_t now);

  // Submit and list in one go: check, commit, reply.
  DailyReply submit(std::string_view body);
  // Names the operator has banned are refused (moderation.h).
  void set_name_check(std::function<std::optional<Refusal>(const std::string& name)> check) {
    name_check_ = std::move(check);
  }
  DailyReply list(std::string_view body);

  // The puzzle of a date, made once and kept for the few days that can be sent.
  daily::Puzzle puzzle(const daily::Date& date);

 private:
  DailyReply ranking(const std::string& date, const std::string& asker);

  CheckRules rules_;
  Store& store_;
  DailyRankings& rankings_;
  UnixClock now_;
  std::function<std::optional<Refusal>(const std::string&)> name_check_;
  std::mutex mutex_;
  std::map<std::int64_t, std::shared_future<daily::Puzzle>> puzzles_;   // by day number
};

}  // namespace zv::server
