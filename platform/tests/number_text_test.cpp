// Whole numbers are written as printf's "%.0f" writes them: the time texts and
// the leaderboard's seconds kept their digits when printf left the web build.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace zv {
namespace {

std::string printf_text(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

TEST(WholeNumberText, WritesWhatPrintfWrites) {
  for (double v : {0.0, -0.0, 0.5, 1.5, 2.5, -0.4, -2.5, 59.0, 754.0, 3599.9, 1e15, 9e15, 9.007199254740993e15,
                   1e16, 1e21, 1.7976931348623157e308, -1e300, std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(whole_number_text(v), printf_text(v)) << v;
  std::mt19937_64 random(3);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isnan(v)) {
      ASSERT_EQ(whole_number_text(v), printf_text(v)) << v;
    }
    const double seconds = static_cast<double>(i) / 4;
    ASSERT_EQ(whole_number_text(seconds), printf_text(seconds)) << seconds;
  }
}

}  // namespace
}  // namespace zv
