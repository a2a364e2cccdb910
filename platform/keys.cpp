/*
 * Turns keys into names and back by position: a Key's number counts through kNamed and then
 * kLetters, so both must keep the order of the enum.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>

namespace zv {

namespace {

constexpr std::array<std::string_view, 12> kNamed = {"Left", "Right", "Up",  "Down", "Enter", "Space",
                                                     "Escape", "Tab", "Backspace", "Ctrl", "Shift", "Pause"};
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // std::tolower is undefined for negative values, hence the casts to unsigned char.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view key_name(Key key) {
  const int k = static_cast<int>(key);
  if (k < static_cast<int>(kNamed.size())) return kNamed[k];
  // Letters follow the 12 names: Key::C is 14, and 14 - 12 = 2 picks "C".
  return kLetters.substr(k - kNamed.size(), 1);
}

std::optional<Key> key_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kNamed.size(); ++i)
    if (same_ignoring_case(name, kNamed[i])) return static_cast<Key>(i);
  // A single character can only be a letter; a digit, for one, gives no key.
  if (name.size() == 1) {
    const auto at = kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    if (at != std::string_view::npos) return static_cast<Key>(kNamed.size() + at);
  }
  return std::nullopt;
}

}  // namespace zv
