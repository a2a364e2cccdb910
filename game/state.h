#pragma once
// The game state record: the values every part of the game shares. One record
// is owned by Game and handed to the behaviours that need it.

#include <string>

namespace zv {

// The player's doings on the current (or the last) level screen. A new
// level screen starts it afresh; the won screen reads the finished one. The
// slides themselves are the level's play's (puzzle/level_play.h).
struct LevelVisit {
  int level = 0;    // 0 before the first level screen
  int moves = 0;    // slides made, undos included; a restart sets 0
  int slides_made = 0;  // every slide of the visit, restarts or not (the totals count these)
  int par = 0;      // the level's recorded solution length
  int hints = 0;    // hints asked for on this visit
  int stars = 0;    // earned by solving it; 0 until then and for a skip
};

struct GameState {
  double save = 1;          // number of the next level to play; 46 when all are solved
  double fintimer = 0;      // total time in whole seconds
  double time1 = 0;         // whole seconds on the current level screen
  double paus = 0;          // 1 freezes the board
  // Whether the level on screen has ended: solved (goal or Skip) or given up.
  // It ends once; nothing completes or loses it again until the next level
  // screen starts.
  bool level_ended = false;
  std::string namelocal = "gggg";
  LevelVisit visit;
};

}  // namespace zv
