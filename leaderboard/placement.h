#pragma once
// What the ten rows of a leaderboard list show: the rows as downloaded, or,
// on the list with the player's own time, with that time placed where it
// would rank. Pure functions, used by the drawing in leaderboard/kinds.cpp.

#include <array>
#include <string>

#include "leaderboard/hiscore_reply.h"

namespace zv {

struct ShownRow {
  std::string left;   // "3-Bob"
  std::string right;  // "05:00"
};
using ShownRows = std::array<ShownRow, kHiscoreRows>;

ShownRows shown_rows(const HiscoreRows& rows);

// Row k is the player's when the time of the entry above it (0 for row 1)
// < total < the time of the entry at k, both strictly, and no row above is
// the player's; every entry below then moves down one row. *movestep ends
// as 1 once the player's row is shown.
ShownRows shown_rows_with_player(const HiscoreRows& rows, double total, const std::string& name,
                                 const std::string& time_text, int* movestep);

}  // namespace zv
