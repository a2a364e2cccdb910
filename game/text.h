#pragma once
// Time text and text splitting, shared by the result screens, the labels and
// the leaderboard. Both are pure functions.

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Seconds as "MM:SS": minutes and seconds, each given one leading "0" when a
// single character; minutes never roll over into hours. Fractions of a second
// are dropped, a negative time is written with a leading "-", and a text that
// holds no number counts as 0.
std::string String_Timer(double seconds);
std::string String_Timer(std::string_view seconds_text);

// Cuts `str` at every `substr`; with skip_empty != 0 empty pieces are dropped.
// A text without the delimiter gives the two pieces "0" and "0". The unset
// result (every piece dropped, or an empty delimiter) is the empty list.
std::vector<std::string> split_load(std::string_view substr, std::string_view str, double skip_empty);

}  // namespace zv
