/*
 * Fits the game screen into the output with one scale for both axes, and maps points between
 * window, output pixels and screen with the values the constructor works out.
 */
#include "backends/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace zv::sdl {

// Sizes are raised to at least 1, so the divisions here and in the mappings never meet a zero
// size.
ScreenMapping::ScreenMapping(Size window, Size output)
    : window_{std::max(window.w, 1), std::max(window.h, 1)},
      output_{std::max(output.w, 1), std::max(output.h, 1)} {
  scale_ = std::min(output_.w / kScreenWidth, output_.h / kScreenHeight);
  left_ = (output_.w - kScreenWidth * scale_) / 2;
  top_ = (output_.h - kScreenHeight * scale_) / 2;
  px_per_point_x_ = static_cast<double>(output_.w) / window_.w;
  px_per_point_y_ = static_cast<double>(output_.h) / window_.h;
}

Point ScreenMapping::window_to_screen(double wx, double wy) const {
  // Points over the bars are not clamped: they come out negative or past the screen's far edge.
  return {(wx * px_per_point_x_ - left_) / scale_, (wy * px_per_point_y_ - top_) / scale_};
}

Point ScreenMapping::screen_to_window(double sx, double sy) const {
  Point p = screen_to_output(sx, sy);
  return {p.x / px_per_point_x_, p.y / px_per_point_y_};
}

Point ScreenMapping::screen_to_output(double sx, double sy) const {
  return {left_ + sx * scale_, top_ + sy * scale_};
}

Size initial_window_size(Size usable) {
  const double fit = std::min({1.0, 0.9 * usable.w / kScreenWidth, 0.9 * usable.h / kScreenHeight});
  // A usable size of zero or less gives full scale instead of an empty window.
  const double scale = fit > 0 ? fit : 1.0;
  return {static_cast<int>(std::lround(kScreenWidth * scale)),
          static_cast<int>(std::lround(kScreenHeight * scale))};
}

}  // namespace zv::sdl
