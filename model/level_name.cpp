/*
 * Judges whether text can serve as a picture name, and makes such a name from typed text.
 * tidy_name mends only the spacing and leaves every other decision to name_problem, which reports
 * the first rule broken: length, characters, then spacing.
 */
#include "model/level_name.h"

namespace zv {

bool name_character(char32_t c) {
  if (c < 0x80)
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
  // Latin-1 letters and Latin Extended-A and B (not × and ÷), Greek, Cyrillic.
  return (c >= 0xc0 && c <= 0x24f && c != 0xd7 && c != 0xf7) || (c >= 0x386 && c <= 0x3ff && c != 0x387) ||
         (c >= 0x400 && c <= 0x4ff && !(c >= 0x482 && c <= 0x489));
}

std::optional<std::string> name_problem(std::string_view name) {
  // The length counts code points, not bytes: "Ёлка" is 4 although its UTF-8 text has 8 bytes.
  const auto chars = code_points(name);
  if (!chars || chars->empty() || chars->size() > kMaxNameLength)
    return "a name has 1 to " + std::to_string(kMaxNameLength) + " characters";
  for (char32_t c : *chars)
    if (!name_character(c)) return std::string("a name has letters, digits, spaces and '-'");
  if (chars->front() == ' ' || chars->back() == ' ' || name.find("  ") != std::string_view::npos)
    return std::string("a name's words are separated by single spaces");
  return std::nullopt;
}

std::optional<std::string> tidy_name(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  // The loop lets through at most one trailing space, so one pop_back is enough: "  a  b  "
  // becomes "a b".
  if (!out.empty() && out.back() == ' ') out.pop_back();
  if (name_problem(out)) return std::nullopt;
  return out;
}

}  // namespace zv
