/*
 * Keeps unspent time as a debt in seconds, pays it out in whole frames and carries the rest over.
 */
#include "platform/frame_clock.h"

#include <algorithm>

namespace zv {

int FrameClock::due(double now, double fps) {
  if (!(fps > 0)) fps = 60;
  const double frame = 1.0 / fps;
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1;
  }
  const double elapsed = now - last_;
  last_ = now;
  if (elapsed > 0) owed_ += elapsed;
  owed_ = std::min(owed_, kMaxCatchUp * frame);
  int frames = 0;
  while (owed_ + kSlack >= frame && frames < kMaxCatchUp) {
    // Can go down to -kSlack: an early frame borrows time, it does not gain it.
    owed_ -= frame;
    ++frames;
  }
  return frames;
}

void FrameClock::hold(double now) {
  started_ = true;
  last_ = now;
  owed_ = 0;
}

}  // namespace zv
