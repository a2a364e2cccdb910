#pragma once
// Where the game screen (kScreenWidth x kScreenHeight, platform/draw.h)
// stands in the window: the largest size that fits, centred, with bars on
// the free sides. The window, the pointer input and the test mode use it to
// map between window, pixels and screen.

#include "platform/draw.h"

namespace zv::sdl {

struct Point {
  double x = 0, y = 0;
};

struct Size {
  int w = 0, h = 0;
};

// The screen at one pixel a unit.
inline constexpr Size kScreenSize{static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight)};

// Window points (what mouse events report) and drawable pixels differ on
// high-DPI displays; both sizes are needed to map one to the other.
class ScreenMapping {
 public:
  ScreenMapping() : ScreenMapping(kScreenSize, kScreenSize) {}
  ScreenMapping(Size window, Size output);

  // Output pixels per screen unit.
  double scale() const { return scale_; }
  // The screen's top-left corner in output pixels.
  Point offset() const { return {left_, top_}; }
  Size output() const { return output_; }
  Size window() const { return window_; }

  Point window_to_screen(double wx, double wy) const;
  Point screen_to_window(double sx, double sy) const;
  Point screen_to_output(double sx, double sy) const;

 private:
  Size window_, output_;
  double scale_ = 1, left_ = 0, top_ = 0;
  double px_per_point_x_ = 1, px_per_point_y_ = 1;
};

// The first window size: the screen at the largest scale not above 1 that
// fits in 90 % of the desktop's usable area.
Size initial_window_size(Size usable);

}  // namespace zv::sdl
