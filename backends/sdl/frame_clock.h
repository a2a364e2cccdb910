#pragma once
// Turns real time into fixed simulation frames: the game runs at its own
// frame rate whatever the display does. The play loop calls advance() once
// per displayed frame.

namespace zv::sdl {

class FrameClock {
 public:
  // At most this many frames per call: after a stall the game goes on from
  // where it was instead of racing to catch up.
  static constexpr int kMaxFramesPerUpdate = 4;

  // Adds `seconds` of real time; returns how many frames of 1/fps are due.
  int advance(double seconds, double fps);
  // Forgets the time owed (after a pause or while a dialog holds the game).
  void reset() { owed_ = 0; }

 private:
  double owed_ = 0;
};

}  // namespace zv::sdl
