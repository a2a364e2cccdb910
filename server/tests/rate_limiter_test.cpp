// The per-address budget: spends, refills with time, keeps addresses apart.
#include <gtest/gtest.h>

#include "server/rate_limiter.h"

namespace zv::server {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, RefillsAtTheRatePerMinute) {
  RateLimiter limit(6);  // one every 10 s
  auto t = RateLimiter::Clock::time_point{} + 1h;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(limit.allow("a", t)) << i;
  EXPECT_FALSE(limit.allow("a", t));
  EXPECT_TRUE(limit.allow("b", t)) << "another address has its own budget";
  EXPECT_FALSE(limit.allow("a", t + 9s));
  EXPECT_TRUE(limit.allow("a", t + 10s));
  EXPECT_FALSE(limit.allow("a", t + 10s));
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(limit.allow("a", t + 1h)) << "a full bucket, no more";
  EXPECT_FALSE(limit.allow("a", t + 1h));
}

TEST(RateLimiter, ZeroMeansNoLimit) {
  RateLimiter off(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(off.allow("a"));
}

TEST(RateLimiter, ForgetsIdleAddressesWithoutForgettingSpentOnes) {
  RateLimiter limit(1);
  auto t = RateLimiter::Clock::time_point{} + 1h;
  EXPECT_TRUE(limit.allow("spent", t + 2min));
  for (int i = 0; i < 10001; ++i) limit.allow("idle" + std::to_string(i), t);
  limit.allow("trigger", t + 2min + 10s);  // prunes: the idle ones have refilled
  EXPECT_FALSE(limit.allow("spent", t + 2min + 10s));
}

}  // namespace
}  // namespace zv::server
