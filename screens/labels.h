#pragma once
// The five total-time labels (time_m1, time_m2, time_hs, time_title_m2_s,
// time_title_m2_s1): one behaviour with a table. Each shows the total time at
// a fixed point of the screen and starts the background music. Also the
// caption that names what a screen is doing ("Sending...").
// Registered by app/kinds.cpp.

#include <memory>
#include <span>

#include "game/game.h"

namespace zv {

struct LabelRow {
  const char* kind;
  bool draws_sprite;      // time_title_m2_s1 draws its text alone
  double text_x, text_y;  // fixed screen point, wherever the label stands
};

std::span<const LabelRow> label_table();
inline constexpr const char* kLabelLook = "time_label_s";

std::unique_ptr<Behaviour> make_time_label(Game& game, const LabelRow& row);

// Starts the music loop unless it plays already; never restarts it.
void start_music(Runtime& rt);

struct CaptionRow {
  const char* kind;
  const char* text;
};
std::span<const CaptionRow> caption_table();
std::unique_ptr<Behaviour> make_caption(const CaptionRow& row);

}  // namespace zv
