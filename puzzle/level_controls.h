#pragma once
// The level screen's own controls beside Skip and Give Up (Undo, Restart,
// Hint, Pause: one behaviour, a table of rows), the panel that covers the
// board while paused, the hint's mark, and the "Moves N" / "Par P" texts
// beside the goal miniature. app/kinds.cpp registers them.

#include <memory>
#include <span>

#include "game/game.h"

namespace zv {

struct LevelControlRow {
  const char* kind;
  const char* look;
  bool (*act)(Game&);
};

std::span<const LevelControlRow> level_control_table();
std::unique_ptr<Behaviour> make_level_control(Game& game, const LevelControlRow& row);
std::unique_ptr<Behaviour> make_pause_panel(Game& game);
std::unique_ptr<Behaviour> make_hint_mark(Game& game);
std::unique_ptr<Behaviour> make_level_info(Game& game);

}  // namespace zv
