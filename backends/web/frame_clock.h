#pragma once
// The web build's fixed-rate loop: the browser calls back once per animation
// frame (60, 90, 120 Hz or slower), and this clock says how many simulation
// frames are due, so the game runs at its own rate on any display. A tab that
// comes back from the background does not race through the missed time: the
// catch-up is capped. Used by platform/web/web_game.cpp; tested natively.

namespace zv {

class WebFrameClock {
 public:
  // At most this many simulation frames in one animation frame.
  static constexpr int kMaxCatchUp = 4;

  // `now_ms` is a monotonic time in milliseconds; `fps` the game's rate.
  // Returns the number of frames to run now.
  int due(double now_ms, double fps) {
    if (fps <= 0) fps = 60;
    const double frame_ms = 1000.0 / fps;
    if (!started_) {  // the first frame runs at once, so the page shows the game
      started_ = true;
      last_ms_ = now_ms;
      return 1;
    }
    double elapsed = now_ms - last_ms_;
    last_ms_ = now_ms;
    if (elapsed < 0) elapsed = 0;
    owed_ms_ += elapsed;
    if (owed_ms_ > kMaxCatchUp * frame_ms) owed_ms_ = kMaxCatchUp * frame_ms;
    int frames = 0;
    // A hair of slack, so a 60 Hz display whose callbacks jitter by a few
    // microseconds around 16.67 ms still gets exactly one frame each time.
    while (owed_ms_ + kSlackMs >= frame_ms && frames < kMaxCatchUp) {
      owed_ms_ -= frame_ms;
      ++frames;
    }
    return frames;
  }

 private:
  static constexpr double kSlackMs = 1.0;
  bool started_ = false;
  double last_ms_ = 0;
  double owed_ms_ = 0;
};

}  // namespace zv
