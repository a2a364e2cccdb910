#pragma once
// The Markdown table of all levels for docs/levels.md: board, blocks, goal
// entries per colour, solution length, what the solver proved, seed, and the
// median solution length of each group of five. Called by `zorvanta-levels table`.

#include <string>
#include <vector>

#include "model/level_file.h"

namespace zv::levels {

std::string levels_table(const std::vector<LevelFile>& levels);

// Median of the recorded solution lengths of levels first..first+4 (1-based),
// taken from `levels` ordered by number.
double group_median(const std::vector<LevelFile>& levels, int first);

}  // namespace zv::levels
