#pragma once
// The nine group buttons red1_m2_o … red9_m2_o and the 45 level buttons
// no_1 … no_45: one behaviour each, driven by a table of instances. Their look
// shows where the progress stands; a press opens or is refused with a sound.
// Registered by app/kinds.cpp.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/game.h"

namespace zv {

struct LevelButtonRow {
  std::string kind;    // no_N
  int level = 0;       // N
  std::string screen;  // the level's screen
  bool always_opens = false;        // no_1 opens whatever the progress
  bool has_completed_look = true;   // no_1 has none
};

struct GroupButtonRow {
  const char* kind;
  int group;            // K: levels 5K-4 … 5K
  double opens_above;   // opens when save is above this; group 1 asks for the name instead
  bool asks_name;       // only group 1
  bool has_completed_look;  // red9_m2_o has none
  const char* screen;
};

const std::vector<LevelButtonRow>& level_button_table();
std::span<const GroupButtonRow> group_button_table();

inline constexpr const char* kLevelButtonLook = "level_button_s";
inline constexpr const char* kGroupButtonLook = "group_button_s";
inline constexpr const char* kCurrentLook = "red_s";
inline constexpr const char* kCompletedLook = "blue_s";
inline constexpr const char* kNamePrompt = "Please, Enter Your Name";
inline constexpr int kGroupOneDelay = 10;  // frames from the press (or the name) to menu2_1_room

std::unique_ptr<Behaviour> make_level_button(Game& game, const LevelButtonRow& row);
std::unique_ptr<Behaviour> make_group_button(Game& game, const GroupButtonRow& row);

}  // namespace zv
