#pragma once
// The leaderboard screens' objects: the submission object that sends the
// player's total time, and the lists of the best entries.

#include <memory>

#include "game/game.h"

namespace zv {

std::unique_ptr<Behaviour> make_send_hiscore(Game& game);
// with_player: the player's own time placed among the best.
std::unique_ptr<Behaviour> make_hiscore_list(Game& game, bool with_player);

}  // namespace zv
