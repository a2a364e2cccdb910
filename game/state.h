#pragma once
// The game state record: the values every part of the game shares. One record
// is owned by Game and handed to the behaviours that need it.

#include <string>

namespace zv {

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
};

}  // namespace zv
