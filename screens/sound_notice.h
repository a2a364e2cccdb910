#pragma once
// The sound switch's short notice (sound_notice_o): "Sound Off" or "Sound
// On" on a dark band across the screen for a second and a half, in front of
// everything, wherever the sound was switched, also on a paused level. Made
// by Game::set_muted; app/kinds.cpp registers it.

#include <memory>

#include "game/game.h"

namespace zv {

inline constexpr int kSoundNoticeFrames = 90;

std::unique_ptr<Behaviour> make_sound_notice(Game& game);

}  // namespace zv
