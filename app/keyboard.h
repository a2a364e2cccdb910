#pragma once
// The keyboard and the game controller, whose buttons the backends turn into
// keys: the runtime's one key listener, and the ring that shows which
// control has the keyboard focus (focus_o, made by the first Tab on a screen).

#include <memory>

#include "game/game.h"

namespace zv {

inline constexpr const char* kFocusKind = "focus_o";

void install_keyboard(Game& game);
std::unique_ptr<Behaviour> make_focus_ring();

}  // namespace zv
