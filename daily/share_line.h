#pragma once
// The line a player shares after solving the day's board: the game's name,
// the date, the moves against par, the time, the stars and the current
// streak, and a picture of the result in plain characters, one a goal cell
// (met or not), row by row: never the board, so it gives nothing away.
// Pure; called by the ranking screen (ranking_screen.cpp).

#include <cstdint>
#include <functional>
#include <string>

#include "model/board.h"
#include "model/daily.h"

namespace zv {

inline constexpr const char* kMetCell = "\u25A0";     // ■
inline constexpr const char* kUnmetCell = "\u25A1";   // □
inline constexpr const char* kStarEarned = "\u2605";  // ★
inline constexpr const char* kStarMissed = "\u2606";  // ☆

struct SharedResult {
  daily::Date date;
  int moves = 0;
  int par = 0;
  std::int64_t frames = 0;   // the goal test's frame: the time shown is its whole seconds
  int stars = 0;
  int streak = 0;
  std::string picture;       // goal_picture()
};

// The goal cells row by row, the rows apart by a space.
std::string goal_picture(const GoalPattern& goal, const std::function<bool(int col, int row)>& met);

// "Zorvanta 2026-12-24: 9 moves, par 7, 01:05, ★★☆, streak 4, ■■■ ■■ ■"
std::string share_line(const SharedResult& result);

}  // namespace zv
