#pragma once
// The result screens: the won screen's backdrop bg_you_win_o, the lost
// screen's backdrop bg_you_looz_o1 with its bookkeeping face_lose_o, and the
// closing screen's turning title final_rotate. Registered by app/kinds.cpp.

#include <memory>

#include "game/game.h"

namespace zv {

inline constexpr int kResultFrames = 200;      // the won and lost screens show this long
inline constexpr double kResultOpacity = 0.4;
inline constexpr double kResultDepth = 1000;   // behind the stars and planets
inline constexpr double kTurnPerFrame = 0.1;   // degrees

std::unique_ptr<Behaviour> make_won_backdrop(Game& game);
std::unique_ptr<Behaviour> make_lost_backdrop(Game& game);
std::unique_ptr<Behaviour> make_lost_play_bookkeeping(Game& game);
std::unique_ptr<Behaviour> make_closing_title(Game& game);

}  // namespace zv
