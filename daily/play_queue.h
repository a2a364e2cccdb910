#pragma once
// The daily plays on their way to the service: the plays daily.ini keeps
// queued, sent from the screens that send (the menu's Daily control, the
// ranking screen) and answered wherever the player is (the runtime's reply
// listener). Each play goes once per start of the game, and again only
// after a failure that may pass (no reply, 408, 429, 5xx), once the reply's
// Retry-After or the queue's own wait is over. A success or a definite
// refusal (400, 403, 422) takes it off the queue for good; any other answer
// leaves it queued for the next start. Owned by DailyPlay.

#include <cstdint>
#include <vector>

#include "daily/daily_record.h"

namespace zv {

class DailyPlay;

class PlayQueue {
 public:
  // The wait after the first failure without a Retry-After, doubled after
  // each further one up to the longest; a Retry-After is taken up to a day.
  static constexpr std::int64_t kFirstWaitSeconds = 30;
  static constexpr std::int64_t kLongestWaitSeconds = 15 * 60;
  static constexpr std::int64_t kLongestRetryAfter = 24 * 60 * 60;

  // A play daily.ini has just kept (and queued): it goes at the next send.
  void add(const DailyRecord& play);
  // Sends what is due: the queued plays of daily.ini (read at the first
  // send of the start) not sent yet in this start, and those whose wait
  // after a failure is over.
  void send_due(DailyPlay& daily, Runtime& runtime);
  // The service's answer to one of the sends: true when it was one.
  bool answer(Runtime& runtime, const HttpReply& reply);
  // A send whose answer has not come yet.
  bool waiting() const;

 private:
  struct Entry {
    DailyRecord play;
    int request = 0;          // the send under way, 0 when none
    std::int64_t due = 0;     // the runtime frame from which it may go (again)
    int failures = 0;
    bool settled = false;     // nothing more to send in this start
  };
  std::vector<Entry> entries_;   // one per date
  bool loaded_ = false;
};

}  // namespace zv
