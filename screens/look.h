#pragma once
// Small helpers the menu and result objects share: comparisons of the
// progress value that forgive accumulated rounding, the label font, and the
// white centred text style that every menu text uses.

#include <string>

#include "platform/runtime.h"

namespace zv {

inline bool save_is(double save, double n) { return nearly_equal(save, n); }
inline bool save_above(double save, double n) { return save > n && !nearly_equal(save, n); }
inline bool save_at_least(double save, double n) { return save > n || nearly_equal(save, n); }

// The label font is the first of the game's font list.
inline std::string label_font(const Runtime& rt) {
  const auto& fonts = rt.catalogue().fonts;
  return fonts.empty() ? std::string() : fonts.front().name;
}

// White, label font, centred: the settings stay in force for whatever draws next.
inline void use_label_style(Canvas& canvas, const Runtime& rt) {
  canvas.set_color(kWhite);
  canvas.set_font(label_font(rt));
  canvas.set_halign(HAlign::Center);
}

// The sound that an opening level button stops: number 2 of the sound list, the music.
inline constexpr int kMusicSoundNumber = 2;
inline constexpr const char* kMusic = "bg_m";
inline constexpr const char* kClick = "botton";
inline constexpr const char* kRefused = "wrong_a";

}  // namespace zv
