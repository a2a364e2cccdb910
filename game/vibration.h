#pragma once
// Vibration on a slide and a solve, where the device can vibrate (the web
// build on a phone): on unless the player switched it off, a choice kept in
// vibration.ini. The start-up screen loads it, blocks and level completion
// buzz, the switch beside the sound switch (screens/vibration.h) turns it.

#include "game/game.h"

namespace zv {

inline constexpr const char* kVibrationFile = "vibration.ini";
// How long a slide's and a solve's buzz last.
inline constexpr int kSlideBuzzMs = 12;
inline constexpr int kSolveBuzzMs = 60;

// Reads vibration.ini into the game (start-up); writes the game's choice.
void load_vibration(Game& game);
void save_vibration(Game& game);
// A buzz of `ms`, when the device can and the player has not switched it off.
void buzz(Game& game, int ms);

}  // namespace zv
