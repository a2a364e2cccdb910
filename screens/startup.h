#pragma once
// The start-up object goto_obj (defaults, the progress file, then the menu)
// and the menu's reset control reset_o.

#include <memory>

#include "game/game.h"

namespace zv {

std::unique_ptr<Behaviour> make_start_up(Game& game);
std::unique_ptr<Behaviour> make_reset_control(Game& game);

}  // namespace zv
