#pragma once
// Turns real time into fixed simulation frames, so that the game runs at its
// own frame rate whatever the display does (60, 90, 120 Hz or slower). The
// backend's loop asks once per displayed frame how many frames are due.

namespace zv {

class FrameClock {
 public:
  // At most this many frames at once: after a stall (a tab in the
  // background, a busy machine) the game goes on from where it was instead
  // of racing to catch up.
  static constexpr int kMaxCatchUp = 4;

  // `now` is a monotonic time in seconds, `fps` the game's rate. Returns how
  // many frames of 1/fps are due since the last call; the first call runs
  // one frame at once, so that the game shows at once.
  int due(double now, double fps);
  // The game holds (a dialog is open, the window is hidden): the time up to
  // `now` is not owed.
  void hold(double now);

 private:
  // A hair of slack, so that a display whose callbacks jitter by a fraction
  // of a millisecond around the frame still gets exactly one frame each time.
  static constexpr double kSlack = 0.001;
  bool started_ = false;
  double last_ = 0;
  double owed_ = 0;
};

}  // namespace zv
