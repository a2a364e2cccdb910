/*
 * Turns seconds into clock text and cuts joined strings into pieces, keeping no state between
 * calls. The text overload of String_Timer only parses its input and hands the number to the
 * numeric one, which does the formatting.
 */
#include "game/text.h"

#include <cmath>

#include "platform/ini.h"
#include "platform/number_text.h"

namespace zv {

namespace {

std::string whole(double value) { return whole_number_text(value); }

std::string padded(const std::string& piece) { return piece.size() == 1 ? "0" + piece : piece; }

}  // namespace

std::string String_Timer(double seconds) {
  // NaN would slip past the comparisons below, so it and the infinities become 0 first.
  if (!std::isfinite(seconds)) seconds = 0;
  if (seconds < 0) return "-" + String_Timer(-seconds);
  double minutes = std::floor(seconds / 60);
  double rest = std::floor(seconds - minutes * 60);
  if (rest >= 60) rest = 59;  // rounding at the edge of a minute
  if (rest < 0) rest = 0;
  return padded(whole(minutes)) + ":" + padded(whole(rest));
}

std::string String_Timer(std::string_view seconds_text) {
  return String_Timer(parse_number(seconds_text).value_or(0));
}

std::vector<std::string> split_load(std::string_view substr, std::string_view str, double skip_empty) {
  std::vector<std::string> pieces;
  if (substr.empty()) return pieces;
  std::size_t count = 0;
  // Each search resumes after the whole match, so matches never overlap.
  for (std::size_t at = str.find(substr); at != std::string_view::npos;
       at = str.find(substr, at + substr.size()))
    ++count;
  std::string rest;
  if (count == 0) {
    rest = "0" + std::string(substr) + "0";
    count = 1;
  } else {
    rest = std::string(str);
  }
  // The added delimiter closes the last piece: a___b becomes a___b___, and its count of 1 allows
  // two cuts, a and b.
  rest += substr;
  std::string_view remaining = rest;
  for (std::size_t cut = 0; cut < count + 1; ++cut) {
    std::size_t at = remaining.find(substr);
    if (at == std::string_view::npos) break;
    std::string_view piece = remaining.substr(0, at);
    remaining.remove_prefix(at + substr.size());
    if (piece.empty() && skip_empty != 0) continue;
    pieces.emplace_back(piece);
  }
  return pieces;
}

}  // namespace zv
