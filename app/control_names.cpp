/*
 * Turns lines of the form kind [look] "WORDS" ... into entries, and later matches those entries
 * against a kind's name. The parser stops at the first malformed line and gives back only a
 * message with its number. The lookup tries each entry's kind as a pattern in which {n} stands for
 * digits, and puts the digits found into the words.
 */
#include "app/control_names.h"

#include "platform/text_lines.h"

namespace zv {

namespace {

constexpr std::string_view kNumber = "{n}";
constexpr std::string_view kSpace = " \t\r";

// The number {n} stands for when `kind` fits `pattern`: "" for a pattern
// without {n} that is `kind` itself, nothing when it does not fit.
std::optional<std::string> number_in(std::string_view pattern, std::string_view kind) {
  const std::size_t at = pattern.find(kNumber);
  if (at == std::string_view::npos) return pattern == kind ? std::optional<std::string>("") : std::nullopt;
  const std::string_view head = pattern.substr(0, at), tail = pattern.substr(at + kNumber.size());
  // The strict length test leaves at least one character for the number and keeps head and tail
  // from overlapping, so the subtraction below cannot wrap. With no_{n} the head is 3 long: no_17
  // yields "17", while no_ is refused.
  if (kind.size() <= head.size() + tail.size() || !kind.starts_with(head) || !kind.ends_with(tail)) return std::nullopt;
  const std::string_view digits = kind.substr(head.size(), kind.size() - head.size() - tail.size());
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return std::string(digits);
}

std::string filled(std::string words, const std::string& number) {
  // The search starts over after each replacement and still ends, because the number is digits or
  // empty and cannot bring in another {n}.
  for (std::size_t at; (at = words.find(kNumber)) != std::string::npos;) words.replace(at, kNumber.size(), number);
  return words;
}

}  // namespace

std::optional<std::vector<ControlNameLine>> parse_control_names(std::string_view text, std::string* error) {
  std::vector<ControlNameLine> out;
  int number = 0;
  for (std::string_view line : lines_of(text)) {
    ++number;
    auto fail = [&](const std::string& what) {
      if (error) *error = "control_names.txt:" + std::to_string(number) + ": " + what;
      return std::nullopt;
    };
    std::string_view rest = line.substr(0, line.find('#'));
    const std::vector<std::string> names = words_of(rest.substr(0, rest.find('"')));
    // Blank and comment-only lines are skipped; a line that opens with a quote also has no names
    // but goes on to fail.
    if (names.empty() && rest.find_first_not_of(kSpace) == std::string_view::npos) continue;
    if (names.empty() || names.size() > 2) return fail("expected: kind [look] \"WORDS\" ...");
    ControlNameLine entry{names[0], names.size() == 2 ? names[1] : std::string(), {}};
    // Without a quote find gives npos, so the whole rest is dropped, the loop is passed over and
    // the check for empty words reports the line.
    rest.remove_prefix(std::min(rest.find('"'), rest.size()));
    // "WORDS" "WORDS" …: each inside its quotes, nothing between them but space.
    while (!rest.empty()) {
      const std::size_t close = rest.find('"', 1);
      if (rest.front() != '"' || close == std::string_view::npos || close == 1)
        return fail("expected: kind [look] \"WORDS\" ...");
      entry.words.emplace_back(rest.substr(1, close - 1));
      rest.remove_prefix(close + 1);
      rest.remove_prefix(std::min(rest.find_first_not_of(kSpace), rest.size()));
    }
    if (entry.words.empty()) return fail("expected: kind [look] \"WORDS\" ...");
    for (const ControlNameLine& other : out)
      if (other.kind == entry.kind && other.look == entry.look) return fail(entry.kind + " is named twice");
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<SpokenName> spoken_names_for(const std::vector<ControlNameLine>& lines, std::string_view kind) {
  std::vector<SpokenName> out;
  for (const ControlNameLine& line : lines) {
    const std::optional<std::string> n = number_in(line.kind, kind);
    if (!n) continue;
    SpokenName name{line.look, {}};
    for (const std::string& words : line.words) name.by_frame.push_back(filled(words, *n));
    out.push_back(std::move(name));
  }
  return out;
}

}  // namespace zv
