#pragma once
// The levels made on this device and the ones played from codes, with the
// best result of each, kept in my_levels.ini: one section per code (made,
// when added, the proven solution, and the best time, fewest moves and best
// stars once solved). Nothing here touches save.ini, records.ini or the
// leaderboard. Written whole and atomically; failures are silent, and a
// damaged entry is left out.

#include <string>
#include <vector>

#include "model/level_code.h"
#include "platform/runtime.h"

namespace zv {

inline constexpr const char* kMyLevelsFile = "my_levels.ini";
inline constexpr std::size_t kMostMyLevels = 100;   // the oldest beyond this are let go

struct MyLevel {
  std::string code;
  CodeLevel level;          // read from the code
  std::string solution;     // a proven shortest one, when kept
  bool made_here = false;
  double added = 0;         // order of adding, for the list (newest first)
  bool solved = false;
  double best_time = 0;     // seconds; valid when solved
  int fewest_moves = 0;     // valid when solved
  int best_stars = 0;
};

// The entries of the file, newest first.
std::vector<MyLevel> read_my_levels(Runtime& runtime);

// Adds the level (or marks an entry made here); keeps the solution.
void add_my_level(Runtime& runtime, const std::string& code, const std::string& solution, bool made_here);

// Keeps a solve when it beats the entry's bests (the entry is added when missing).
void note_my_level_solved(Runtime& runtime, const std::string& code, const std::string& solution, double seconds,
                          int moves, int stars);

}  // namespace zv
