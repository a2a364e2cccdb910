// The web build's floating-point to_chars/from_chars must write and read
// numbers exactly as the desktop's C++ library does, or save.ini would
// differ between the two.
#include "backends/web/charconv_compat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference side of each comparison. to_chars writes no terminating zero, so the string is cut
// at r.ptr.
std::string library_text(double v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string compat_text(double v) {
  char buf[400];
  auto r = zv_charconv::to_chars(buf, buf + sizeof buf, v);
  // EXPECT rather than ASSERT, since ASSERT returns without a value and so compiles only in
  // functions that return void.
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(CharconvCompat, WritesTheSameShortestTextAsTheLibrary) {
  for (double v : {0.0, -0.0, 1.0, 62.0, 0.1, 0.5, 1.0 / 3, 2.0 / 3, 1e21, 1e22, 1e-7, 5e-324,
                   1.7976931348623157e308, 123456789012345680000.0, 3e9, 1234.5, -0.00042})
    EXPECT_EQ(compat_text(v), library_text(v)) << v;
  std::mt19937_64 random(1);
  for (int i = 0; i < 100000; ++i) {
    // Random bit patterns cover every exponent; small fractions cover game values.
    std::uint64_t bits = random();
    // Copying the bytes keeps the bit pattern, where a cast would convert the integer's value.
    // Infinities and NaNs are then skipped.
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) {
      ASSERT_EQ(compat_text(v), library_text(v)) << v;
    }
    // Sevenths from about -7142.86 to 7142.71. Most have no exact binary form, so their shortest
    // text runs to many digits.
    const double game_value = static_cast<double>(i - 50000) / 7;
    ASSERT_EQ(compat_text(game_value), library_text(game_value)) << game_value;
  }
}

TEST(CharconvCompat, ReadsLikeTheLibrary) {
  for (std::string text : {"12", "-3.5", "1e21", "0.1", "1e400", "abc", "+1", " 1", "0x10", "12abc",
                           "inf", "-nan", ".5", "5.", "1e", ""}) {
    // Both start at -1 because from_chars leaves its output alone when it fails. The value is
    // compared only on success, and not for NaN, which never equals itself.
    double expected = -1, got = -1;
    auto a = std::from_chars(text.data(), text.data() + text.size(), expected);
    auto b = zv_charconv::from_chars(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(a.ec, b.ec) << text;
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    if (a.ec == std::errc() && !std::isnan(expected)) {
      EXPECT_EQ(expected, got) << text;
    }
  }
}

TEST(CharconvCompat, ReadsPlainDecimalsExactlyAsTheLibrary) {
  // Read without the page where they are plain decimals; the rest as before.
  std::vector<std::string> texts = {"0", "-0", "000150", "150.", "-.25", "0.1", "0.55", "999999999999999",
                                    "9999999999999999", "0.0000000000000000000001", "0.00000000000000000000001",
                                    "123456.789012345", "1.5e3", "7.", "-", ".", "-.", "12.3.4", "1.x"};
  std::mt19937_64 random(2);
  for (int i = 0; i < 40000; ++i) {
    const int decimals = static_cast<int>(random() % 24);
    std::string text = std::to_string(random() % 10'000'000'000'000'000ull);
    // The point goes `decimals` digits from the end, or in front when there are too few digits:
    // "12345" with 2 becomes "123.45", "123" with 5 becomes ".123".
    if (decimals > 0) text.insert(text.size() > static_cast<std::size_t>(decimals) ? text.size() - decimals : 0, ".");
    texts.push_back(random() % 2 ? "-" + text : text);
  }
  for (const std::string& text : texts) {
    double expected = -1, got = -1;
    auto a = std::from_chars(text.data(), text.data() + text.size(), expected);
    auto b = zv_charconv::from_chars(text.data(), text.data() + text.size(), got);
    ASSERT_EQ(a.ec, b.ec) << text;
    ASSERT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    if (a.ec == std::errc()) {
      ASSERT_EQ(expected, got) << text;
      // -0.0 == 0.0 holds, so the line above would pass a lost minus sign; signbit tells them
      // apart.
      ASSERT_EQ(std::signbit(expected), std::signbit(got)) << text;
    }
  }
}

TEST(CharconvCompat, RefusesATooSmallBuffer) {
  char buf[3];
  // The shortest text, "12345", needs five characters and the buffer holds three.
  auto r = zv_charconv::to_chars(buf, buf + sizeof buf, 12345.0);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
