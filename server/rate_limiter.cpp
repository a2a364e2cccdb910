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
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    if (refill(it->second, now) >= per_minute_) {
      it = buckets_.erase(it);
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
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(per_minute_), now});
  Bucket& b = it->second;
  if (!fresh) refill(b, now);
  if (b.tokens < 1.0 - 1e-9) return false;  // refills in pieces may add up a hair short
  b.tokens -= 1.0;
  return true;
}

}  // namespace zv::server
