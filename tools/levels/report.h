#pragma once
// The Markdown table of all levels for docs/levels.md: the goal picture,
// board, blocks, goal entries per colour, solution length and detour, what
// the solver proved, seed, and per group of five the median and shortest
// solution and the median detour. Called by `zorvanta-levels table`.

#include <string>
#include <vector>

#include "model/level_file.h"

namespace zv::levels {

std::string levels_table(const std::vector<LevelFile>& levels);

// Median of the recorded solution lengths of levels first..first+4 (1-based),
// taken from `levels` ordered by number.
double group_median(const std::vector<LevelFile>& levels, int first);
// The same for the detours (see detour() in maker.h).
double group_detour_median(const std::vector<LevelFile>& levels, int first);

}  // namespace zv::levels
