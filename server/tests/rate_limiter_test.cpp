// The per-address budget: spends, refills with time, keeps addresses apart,
// holds a bounded table; and how a client's address is counted (IPv6 by its
// /64, a forwarded address only when well-formed).
#include <gtest/gtest.h>

#include "server/client_address.h"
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

TEST(RateLimiter, HoldsABoundedTableForgettingTheLongestSilent) {
  RateLimiter limit(2, 100);
  auto t = RateLimiter::Clock::time_point{} + 1h;
  EXPECT_TRUE(limit.allow("kept", t));
  EXPECT_TRUE(limit.allow("kept", t));
  for (int i = 0; i < 1000; ++i) {
    limit.allow("flood" + std::to_string(i), t);
    if (i % 50 == 0) EXPECT_FALSE(limit.allow("kept", t)) << "heard from lately: still spent";
  }
  EXPECT_LE(limit.size(), 100u);
}

TEST(ClientAddress, CountsIpv6ByItsSlash64AndMappedIpv4AsIpv4) {
  namespace ip = boost::asio::ip;
  struct Case {
    const char* address;
    const char* key;
  } cases[] = {
      {"198.51.100.7", "198.51.100.7"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::ffff:198.51.100.7", "198.51.100.7"},
      {"::1", "::/64"},
  };
  for (const Case& c : cases) EXPECT_EQ(address_key(ip::make_address(c.address)), c.key) << c.address;
}

TEST(ClientAddress, TakesOnlyAWellFormedLastForwardedAddress) {
  struct Case {
    std::string header;
    const char* address;  // nullptr: none
  } cases[] = {
      {"203.0.113.9", "203.0.113.9"},
      {"198.51.100.7, 203.0.113.9", "203.0.113.9"},
      {"198.51.100.7,\t 2001:db8::5 ", "2001:db8::5"},
      {"", nullptr},
      {"203.0.113.9, ", nullptr},
      {"unknown", nullptr},
      {"203.0.113.9:443", nullptr},
      {"203.0.113.999", nullptr},
      {"[2001:db8::5]", nullptr},
      {std::string(8000, '1'), nullptr},
      {"1.2.3.4 5", nullptr},
  };
  for (const Case& c : cases) {
    auto a = forwarded_address(c.header);
    if (!c.address) {
      EXPECT_FALSE(a) << c.header.substr(0, 40);
    } else {
      ASSERT_TRUE(a) << c.header;
      EXPECT_EQ(a->to_string(), c.address);
    }
  }
}

TEST(ClientAddress, CapsOpenConnectionsPerAddress) {
  AddressCounts counts;
  EXPECT_TRUE(counts.try_add("a", 2));
  EXPECT_TRUE(counts.try_add("a", 2));
  EXPECT_FALSE(counts.try_add("a", 2));
  EXPECT_TRUE(counts.try_add("b", 2));
  counts.remove("a");
  EXPECT_TRUE(counts.try_add("a", 2));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(counts.try_add("c", 0)) << "0: no cap";
}

}  // namespace
}  // namespace zv::server
