#pragma once
// Navigation controls: each opens one screen. Most act when the pointer is
// released over them and click; go_to_new_highscore and go_to_final_room act
// as soon as the pointer goes down, silently. Registered by app/kinds.cpp.

#include <memory>
#include <span>

#include "game/game.h"

namespace zv {

enum class Trigger { Release, Press };

struct ControlRow {
  const char* kind;
  const char* look;
  const char* target;
  // Once level 45 has frozen the board for good (paus 1 outside a level),
  // only the start-up screen makes levels playable again; a control with this
  // set goes there instead of `target`. Null for the others.
  const char* target_when_finished;
  Trigger trigger;
  bool clicks;
  bool back = false;  // the screen's back control: Escape presses it
};

std::span<const ControlRow> control_table();
std::unique_ptr<Behaviour> make_control(Game& game, const ControlRow& row);

}  // namespace zv
