#pragma once
// Per-client-address request budget: a token bucket that holds up to
// `per_minute` requests and refills at that rate. Used by service.cpp, one
// limiter for submits and one for lists. The table of buckets is bounded:
// past kMaxAddresses the address heard from longest ago is forgotten.
// Thread-safe.

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zv::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::size_t kMaxAddresses = 100000;

  // per_minute 0 turns the limit off.
  explicit RateLimiter(unsigned per_minute, std::size_t max_addresses = kMaxAddresses)
      : per_minute_(per_minute), max_addresses_(max_addresses) {}

  // True when the request may go ahead (and spends one token).
  bool allow(const std::string& address, Clock::time_point now = Clock::now());

  // Addresses with a bucket now.
  std::size_t size();

 private:
  struct Bucket {
    std::string address;
    double tokens;
    Clock::time_point last;
  };
  using Order = std::list<Bucket>;  // most recently heard from first

  double refill(Bucket& b, Clock::time_point now) const;
  void forget_idle(Clock::time_point now);

  static constexpr std::size_t kPruneAbove = 10000;  // addresses kept before idle ones are dropped

  unsigned per_minute_;
  std::size_t max_addresses_;
  std::mutex mutex_;
  Order order_;
  std::unordered_map<std::string, Order::iterator> buckets_;
  Clock::time_point last_prune_{};
};

}  // namespace zv::server
