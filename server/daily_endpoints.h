#pragma once
// The two endpoints of the puzzle of the day, apart from the HTTP server:
// a body in, a status and reply body out. A submit is stored only when its
// run, replayed on the date's own board with the game's timing rules,
// solves it in the frames it claims, and only while the day's ranking is
// open (the day itself and 48 hours after it, UTC); else 422 and nothing is
// stored. Both reply with the day's top ten and the device's own rank.
// Called by service.cpp; the tests call it directly with their own clock.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <mutex>
#include <string>
#include <string_view>

#include "model/daily.h"
#include "server/daily_store.h"
#include "server/fields.h"
#include "server/request_check.h"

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

  DailyEndpoints(CheckRules rules, DailyStore& store, UnixClock now = system_clock);

  DailyReply submit(std::string_view body);
  // Names the operator has banned are refused (moderation.h).
  void set_name_check(std::function<std::optional<Refusal>(const std::string& name)> check) {
    name_check_ = std::move(check);
  }
  DailyReply list(std::string_view body);

  // The puzzle of a date, made once and kept for the few days that can be sent.
  daily::Puzzle puzzle(const daily::Date& date);

 private:
  DailyReply ranking(const daily::Date& date, const std::string& device);

  CheckRules rules_;
  DailyStore& store_;
  UnixClock now_;
  std::function<std::optional<Refusal>(const std::string&)> name_check_;
  std::mutex mutex_;
  std::map<std::int64_t, daily::Puzzle> puzzles_;   // by day number
};

// The reply body: records RANK___NAME___MOVES___FRAMES, then the device's own.
std::string format_daily_reply(const std::vector<DailyEntry>& best, const std::optional<DailyEntry>& own);

}  // namespace zv::server
