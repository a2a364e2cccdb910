#pragma once
// Floating-point std::to_chars / std::from_chars for the web build only.
// Emscripten 3.1.6's C++ library declares them in its synopsis but has no
// implementation, and the INI code relies on them for shortest exact
// numbers. The web CMakeLists force-includes this header into every file.
// Output matches the C++17 rules (shortest round-trip digits, fixed or
// scientific, whichever is shorter, fixed on a tie) so save.ini is written
// byte for byte as on the desktop.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace zv_charconv {

using std::errc;
using std::from_chars_result;
using std::to_chars_result;

inline to_chars_result to_chars(char* first, char* last, double value) {
  std::string out;
  if (std::isnan(value)) {
    out = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    out = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    out = std::signbit(value) ? "-0" : "0";
  } else {
    // The fewest significant digits that read back as the same value.
    char buf[40];
    int precision = 1;
    for (; precision <= 17; ++precision) {
      std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
      if (std::strtod(buf, nullptr) == value) break;
    }
    std::string digits;
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exp_buf[16];
    std::snprintf(exp_buf, sizeof exp_buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp_buf;

    std::string fixed;
    if (exponent >= n - 1) {
      // A whole number prints all its exact digits, as printf's %f does.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
      fixed = whole;
    } else if (exponent >= 0) {
      fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    } else {
      fixed = "0." + std::string(-exponent - 1, '0') + digits;
    }
    out = (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
  }
  if (static_cast<std::ptrdiff_t>(out.size()) > last - first) return {last, errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  // Like strtod in the "C" locale, minus what from_chars refuses: leading
  // blanks, a plus sign and hexadecimal.
  if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
    return {first, errc::invalid_argument};
  std::string text(first, last);
  const std::size_t sign = text[0] == '-' ? 1 : 0;
  if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
    text.resize(sign + 1);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && std::isinf(parsed)) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc()};
}

}  // namespace zv_charconv

#ifdef __EMSCRIPTEN__
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value) {
  return zv_charconv::to_chars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return zv_charconv::from_chars(first, last, value);
}
}  // namespace std
#endif
