/*
 * Spends one token per request from a bucket kept per client address. allow() finds or makes the
 * bucket, moves it to the front of order_, refills it for the time passed, then takes a token if
 * there is one. The map's iterators point into that list, so an entry must leave both together,
 * and the mutex guards both.
 */
#include "server/rate_limiter.h"

#include <algorithm>

namespace zv::server {

double RateLimiter::refill(Bucket& b, Clock::time_point now) const {
  double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.last).count();
  b.tokens = std::min<double>(per_minute_, b.tokens + minutes * per_minute_);
  b.last = now;
  return b.tokens;
}

// A full bucket carries no information: dropping it changes no answer.
void RateLimiter::forget_idle(Clock::time_point now) {
  for (auto it = order_.begin(); it != order_.end();) {
    if (refill(*it, now) >= per_minute_) {
      buckets_.erase(it->address);
      it = order_.erase(it);
    } else {
      ++it;
    }
  }
}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
  if (per_minute_ == 0) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kPruneAbove && now - last_prune_ > std::chrono::seconds(1)) {
    forget_idle(now);
    last_prune_ = now;
  }
  auto found = buckets_.find(address);
  if (found == buckets_.end()) {
    if (buckets_.size() >= max_addresses_) {
      buckets_.erase(order_.back().address);
      order_.pop_back();
    }
    // A new address starts full: at 30 per minute, 30 requests pass at once and one more every 2
    // seconds.
    order_.push_front({address, static_cast<double>(per_minute_), now});
    found = buckets_.emplace(address, order_.begin()).first;
  } else {
    // splice() moves the node without invalidating the iterator the map holds.
    order_.splice(order_.begin(), order_, found->second);
    refill(*found->second, now);
  }
  Bucket& b = *found->second;
  if (b.tokens < 1.0 - 1e-9) return false;  // refills in pieces may add up a hair short
  b.tokens -= 1.0;
  return true;
}

std::size_t RateLimiter::size() {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

}  // namespace zv::server
