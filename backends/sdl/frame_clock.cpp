#include "platform/sdl/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace zv::sdl {

int FrameClock::advance(double seconds, double fps) {
  if (!(fps > 0)) fps = 60;
  const double frame = 1.0 / fps;
  if (seconds > 0) owed_ += seconds;
  owed_ = std::min(owed_, kMaxFramesPerUpdate * frame);
  // A hair of slack so that exactly one frame's time gives one frame despite rounding.
  const int due = static_cast<int>(std::floor(owed_ / frame + 1e-6));
  owed_ = std::max(0.0, owed_ - due * frame);
  return due;
}

}  // namespace zv::sdl
