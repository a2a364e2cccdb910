#pragma once
// A number rounded to a whole one and written out with all its digits, as
// printf's "%.0f" writes it (halves to even, "-0" for a small negative), without
// printf: the web build's module then carries no formatted output at all.
// Used by the time texts (game/text.cpp) and the level timer.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

inline std::string whole_number_text(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const double whole = std::nearbyint(value);  // the default rounding: halves to even
  const std::string sign = std::signbit(whole) ? "-" : "";
  const double size = std::fabs(whole);
  if (size < 9e15) return sign + std::to_string(static_cast<std::int64_t>(size));
  // Larger ones are mantissa * 2^exponent exactly: doubled digit by digit.
  int exponent = 0;
  const double fraction = std::frexp(size, &exponent);
  std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  std::vector<int> digits;  // least significant first
  for (; mantissa > 0; mantissa /= 10) digits.push_back(static_cast<int>(mantissa % 10));
  for (; exponent > 0; --exponent) {
    int carry = 0;
    for (int& d : digits) {
      const int twice = d * 2 + carry;
      d = twice % 10;
      carry = twice / 10;
    }
    if (carry) digits.push_back(carry);
  }
  std::string text = sign;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += static_cast<char>('0' + *it);
  return text;
}

}  // namespace zv
