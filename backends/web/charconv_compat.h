#pragma once
// Floating-point std::to_chars / std::from_chars for the web build only.
// Emscripten 3.1.6's C++ library declares them in its synopsis but has no
// implementation, and the INI code relies on them for shortest exact
// numbers. The web CMakeLists force-includes this header into every file.
// Output matches the C++17 rules (shortest round-trip digits, fixed or
// scientific, whichever is shorter, fixed on a tie) so save.ini is written
// byte for byte as on the desktop. In the browser the digits come from the
// page's own number conversions (which are shortest and exact by their
// definition), so the module carries no printf or strtod; natively, where
// the test checks this file against the library, from snprintf and strtod.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#ifdef __EMSCRIPTEN__
extern "C" {
// backends/web/zorvanta.js: |value| as the shortest "d.ddde+x" that reads back
// as the same number; the whole number |value| with all its digits; the
// length of the longest prefix of text[0, length) that is a number, which
// goes to *out (0: none).
void zv_js_number_exponential(double value, char* out, int capacity);
void zv_js_number_whole(double value, char* out, int capacity);
int zv_js_number_parse(const char* text, int length, double* out);
}
#endif

namespace zv_charconv {

using std::errc;
using std::from_chars_result;
using std::to_chars_result;

// |value| (finite, not 0) in the shortest exponent form that reads back exactly.
inline void shortest_exponential(double value, char (&buf)[40]) {
#ifdef __EMSCRIPTEN__
  zv_js_number_exponential(value, buf, sizeof buf);
#else
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    if (std::strtod(buf, nullptr) == std::fabs(value)) break;
  }
#endif
}

// Every digit of the whole number |value|, as printf's %.0f writes it.
inline std::string whole_digits(double value) {
  char whole[400];
#ifdef __EMSCRIPTEN__
  zv_js_number_whole(value, whole, sizeof whole);
#else
  std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
#endif
  return whole;
}

// A plain decimal ("-12", "0.55", "150.", ".5") of at most 15 significant
// digits and 22 decimals, read as strtod reads it: its digits and the power
// of ten below them are both exact doubles, so their quotient is the
// correctly rounded value. Most numbers of the game's own files are such, and
// go without a call to the page. False for anything else (an exponent too).
inline bool parse_plain_decimal(const std::string& text, double& value, const char*& end) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = text.c_str();
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int significant = 0, decimals = 0, seen = 0;
  auto take = [&](char c) {
    ++seen;
    if (significant > 0 || c != '0') ++significant;
    digits = digits * 10 + static_cast<unsigned>(c - '0');
  };
  for (; *p >= '0' && *p <= '9'; ++p) take(*p);
  if (*p == '.')
    for (++p; *p >= '0' && *p <= '9'; ++p, ++decimals) take(*p);
  if (seen == 0 || significant > 15 || decimals > 22 || *p == 'e' || *p == 'E') return false;
  value = static_cast<double>(digits) / kTens[decimals];
  if (negative) value = -value;
  end = p;
  return true;
}

// strtod in the "C" locale: the number at the start of text and where it ends
// (end == text when there is none); errno ERANGE when it is too large.
inline double parse_prefix(const std::string& text, const char*& end) {
  if (double plain; parse_plain_decimal(text, plain, end)) return plain;
#ifdef __EMSCRIPTEN__
  double value = 0;
  const int length = zv_js_number_parse(text.c_str(), static_cast<int>(text.size()), &value);
  end = text.c_str() + length;
  if (length > 0 && std::isinf(value) && text.find_first_of("iI") == std::string::npos) errno = ERANGE;
  return value;
#else
  char* stop = nullptr;
  const double value = std::strtod(text.c_str(), &stop);
  end = stop;
  return value;
#endif
}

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
    shortest_exponential(value, buf);
    std::string digits;
    const char* p = buf;
    const bool negative = std::signbit(value);
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    // "e+21", "e-7": the sign, then digits (JS writes no leading zeros).
    int exponent = 0;
    const bool below = *p && p[1] == '-';
    for (const char* e = *p ? p + 2 : p; *e >= '0' && *e <= '9'; ++e) exponent = exponent * 10 + (*e - '0');
    if (below) exponent = -exponent;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);

    std::string fixed;
    if (exponent >= n - 1) {
      // A whole number prints all its exact digits, as printf's %f does.
      fixed = whole_digits(value);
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
  const char* end = nullptr;
  errno = 0;
  const double parsed = parse_prefix(text, end);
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
