#pragma once
// Turns the body of a daily submit or list request into a checked request,
// or into the status and reason it is refused with: the same form, client
// value, device id and name rules as the other endpoints, plus the date, the
// run's text and its frame count. Pure; whether the run proves anything is
// daily_endpoints.cpp's to say. Called by DailyEndpoints.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/daily.h"
#include "model/run_check.h"
#include "server/request_check.h"

namespace zv::server {

struct DailySubmission {
  std::string device;
  bool standalone = false;   // device without an identifier: an entry of its own
  std::string name;          // cleaned
  daily::Date date;
  std::string run;           // as sent
  std::vector<daily::Slide> slides;
  std::int64_t frames = 0;
};

struct DailySubmitCheck {
  int status = 200;
  std::string reason;
  DailySubmission submission;
};

struct DailyListCheck {
  int status = 200;
  std::string reason;
  std::string device;
  daily::Date date;
};

DailySubmitCheck check_daily_submit(std::string_view body, const CheckRules& rules);
DailyListCheck check_daily_list(std::string_view body, const CheckRules& rules);

}  // namespace zv::server
