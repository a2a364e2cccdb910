#pragma once
// The kinds of the puzzle of the day, sharing one DailyPlay: the menu's Daily
// control, the board screen's objects and the ranking screen's. Registered
// with the game's other kinds.

#include <vector>

#include "game/game.h"

namespace zv {

std::vector<KindDef> daily_kinds(Game& game);

}  // namespace zv
