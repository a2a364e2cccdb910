#pragma once
// Per-client-address request budget: a token bucket that holds up to
// `per_minute` requests and refills at that rate. Used by service.cpp, one
// limiter for submits and one for lists. Thread-safe.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zv::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // per_minute 0 turns the limit off.
  explicit RateLimiter(unsigned per_minute) : per_minute_(per_minute) {}

  // True when the request may go ahead (and spends one token).
  bool allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };

  double refill(Bucket& b, Clock::time_point now) const;
  void forget_idle(Clock::time_point now);

  static constexpr std::size_t kPruneAbove = 10000;  // addresses kept before idle ones are dropped

  unsigned per_minute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point last_prune_{};
};

}  // namespace zv::server
