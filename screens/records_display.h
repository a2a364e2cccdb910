#pragma once
// What the records show between levels: the won screen's stars, moves and
// bests (win_stats_o), a group's stars on its level-select screen
// (group_stars_1_o … group_stars_9_o), the statistics screen (stats_text_o)
// and the menu's sound switch (mute_o). app/kinds.cpp registers them.

#include <memory>

#include "game/game.h"

namespace zv {

inline constexpr int kGroupCount = 9;

std::unique_ptr<Behaviour> make_won_stats(Game& game);
std::unique_ptr<Behaviour> make_group_stars(Game& game, int group);  // group_stars_K_o
std::unique_ptr<Behaviour> make_stats_text(Game& game);
std::unique_ptr<Behaviour> make_mute_control(Game& game);

}  // namespace zv
