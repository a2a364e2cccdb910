#pragma once
// The level screen's own controls beside Skip and Give Up (Undo, Restart,
// Hint, Pause: one behaviour, a table of rows), the panel that covers the
// board while paused, the hint's mark, and the "Moves N" / "Par P" texts
// beside the goal miniature. Registered by puzzle/kinds.cpp.

#include "game/game.h"

namespace zv {

void register_level_control_kinds(Runtime& runtime, Game& game);

}  // namespace zv
