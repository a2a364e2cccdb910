/*
 * Carries each queued play through sending, waiting and settling, with one entry per date.
 * send_due may run at every step: it skips entries that are settled, under way or not yet due.
 * answer finds the entry by its request id and either settles it or sets the frame of its next
 * try. Only a taken or refused play is also cleared in daily.ini.
 */
#include "daily/play_queue.h"

#include <algorithm>
#include <cmath>

#include "daily/daily_play.h"

namespace zv {

namespace {

enum class Answer { Taken, Refused, TryLater, TryNextStart };

Answer answer_of(const HttpReply& reply) {
  const int http = reply.http_status;
  if (reply.status != 0 || http == 0) return Answer::TryLater;   // no reply
  if (http >= 200 && http < 300) return Answer::Taken;
  if (http == 400 || http == 403 || http == 422) return Answer::Refused;
  if (http == 408 || http == 429 || http >= 500) return Answer::TryLater;
  return Answer::TryNextStart;
}

// Seconds to wait after the n-th failure in a row.
std::int64_t wait_seconds(int failures, int retry_after) {
  // A negative value means no Retry-After was given; 0 still waits one second.
  if (retry_after >= 0) return std::clamp<std::int64_t>(retry_after, 1, PlayQueue::kLongestRetryAfter);
  std::int64_t wait = PlayQueue::kFirstWaitSeconds;
  // Failures 1, 2 and 3 wait 30, 60 and 120 seconds; the sixth reaches 960 and is cut to 900.
  // Stopping at the limit also keeps the doubling from overflowing.
  for (int i = 1; i < failures && wait < PlayQueue::kLongestWaitSeconds; ++i) wait *= 2;
  return std::min(wait, PlayQueue::kLongestWaitSeconds);
}

}  // namespace

void PlayQueue::add(const DailyRecord& play) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.play.date == play.date; });
  if (it == entries_.end()) {
    entries_.push_back({play});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.play.date < b.play.date; });
    return;
  }
  // A better play of the same day is a play of its own, sent at once; an
  // answer still to come for the one before is no answer for it.
  if (it->play == play) return;
  it->play = play;
  // With the id cleared, a late reply to the earlier play matches no entry and cannot mark this
  // one as sent.
  it->request = 0;
  it->due = 0;
  it->failures = 0;
  it->settled = false;
}

void PlayQueue::send_due(DailyPlay& daily, Runtime& runtime) {
  if (!loaded_) {
    loaded_ = true;
    for (const DailyRecord& r : queued_daily_plays(runtime)) add(r);
  }
  for (Entry& e : entries_) {
    if (e.settled || e.request != 0 || runtime.frame() < e.due) continue;
    e.request = daily.send_play(runtime, e.play.date, e.play.run, e.play.frames);
    e.due = 0;
  }
}

bool PlayQueue::answer(Runtime& runtime, const HttpReply& reply) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.request == reply.id; });
  if (it == entries_.end()) return false;
  Entry& e = *it;
  e.request = 0;
  switch (answer_of(reply)) {
    case Answer::Taken:
    case Answer::Refused:
      mark_daily_sent(runtime, e.play);
      e.settled = true;
      break;
    case Answer::TryLater: {
      ++e.failures;
      // Waits are kept in frames: 30 seconds at 60 fps is 1800. A rate of 0 would make the retry
      // due at once, hence the default.
      const double fps = runtime.fps() > 0 ? runtime.fps() : kDefaultFps;
      e.due = runtime.frame() + static_cast<std::int64_t>(std::llround(wait_seconds(e.failures, reply.retry_after) * fps));
      break;
    }
    // daily.ini is left alone, so the play is still queued there and is loaded again at the next
    // start.
    case Answer::TryNextStart: e.settled = true; break;
  }
  return true;
}

bool PlayQueue::waiting() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.request != 0; });
}

}  // namespace zv
