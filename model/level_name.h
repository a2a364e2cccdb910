#pragma once
// The name of a level's goal picture ("heart", "Ёлка", "Über-Kreuz"): what a
// level file's `picture` line and a shared level's code carry, and what the
// editor lets a maker type. UTF-8 text; standard library only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/utf8.h"

namespace zv {

// At most this many characters: a name fits under the goal miniature.
inline constexpr std::size_t kMaxNameLength = 16;

// A character a name may hold: an ASCII letter or digit, a space, '-', or a
// letter of the Latin, Greek and Cyrillic alphabets (the game's font has them).
bool name_character(char32_t c);

// Why `name` is no level name, or nothing when it is one: 1 to 16 name
// characters, words separated by single spaces, none at either end.
std::optional<std::string> name_problem(std::string_view name);

// What a maker typed, as a name: spaces at the ends dropped, runs of spaces
// made one; nothing when what is left is no name.
std::optional<std::string> tidy_name(std::string_view typed);

}  // namespace zv
