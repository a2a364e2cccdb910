#pragma once
// Star ratings as the menus and the won screen draw them: a row of three
// looks of `rating_s`, frame 1 for a star earned, frame 0 for one not.

#include "platform/runtime.h"

namespace zv {

inline constexpr const char* kRatingLook = "rating_s";
inline constexpr int kMaxStars = 3;

// Three stars centred on (x, y), `gap` units apart, at `scale`.
void draw_rating(Canvas& canvas, int stars, double x, double y, double gap, double scale);

}  // namespace zv
