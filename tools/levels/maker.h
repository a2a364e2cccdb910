#pragma once
// Puts generator and solver together: one level file from a level number,
// a seed and the generator's parameters, with the best solution found and
// what the solver proved. Called by the `make` and `try` commands of
// zorvanta-levels.

#include <cstdint>
#include <string>

#include "model/level_file.h"
#include "model/solver.h"

namespace zv::levels {

struct MadeLevel {
  LevelFile file;
  SolveResult result;
  std::string error;   // empty when the level was made
};

// Proof budget of each start when a level tries several (expanded boards).
inline constexpr std::uint64_t kStartBudget = 1'000'000;

MadeLevel make_level(int number, std::uint64_t seed, const std::string& params, SolveLimits limits);

// "Level 7 (gate): 15 goal entries (4 blue, 4 yellow, ...) on a 5x4 board."
std::string describe_level(const LevelFile& file);

// Slides of the recorded solution beyond each goal block's shortest trip
// onto an entry of its colour: what the level asks besides going straight home.
int detour(const LevelFile& file);

}  // namespace zv::levels
