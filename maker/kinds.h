#pragma once
// The kinds of made and shared levels, sharing one Maker: the menu's Create
// control, the editor's, the shared board's, its won screen's and "My
// levels"'s. Registered with the game's other kinds (app/kinds.cpp).

#include <vector>

#include "game/game.h"

namespace zv {

std::vector<KindDef> maker_kinds(Game& game);

}  // namespace zv
