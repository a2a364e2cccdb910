#pragma once
// The vibration switch vibrate_o ("Vibration On" / "Vibration Off"): the
// sound switch of the main menu places it beside itself where the device
// can vibrate (game/vibration.h), and nowhere else.

#include <memory>

#include "game/game.h"

namespace zv {

inline constexpr const char* kVibrateKind = "vibrate_o";

// The switch beside the sound switch at (x, y), when the device can vibrate.
void add_vibration_switch(Game& game, double x, double y);
std::unique_ptr<Behaviour> make_vibrate_control(Game& game);

}  // namespace zv
