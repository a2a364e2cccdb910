#include "platform/sdl/play_loop.h"

#include <chrono>
#include <thread>

#include "platform/sdl/frame_clock.h"

namespace zv::sdl {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

void run_play_loop(Desktop& desktop) {
  FrameClock clock;
  Clock::time_point last = Clock::now();
  while (true) {
    if (desktop.minimised()) {
      // Nothing to draw and the game waits: sleep until the window comes back,
      // then go on from where the game stood, without a jump.
      if (!desktop.wait_events()) return;
      clock.reset();
      last = Clock::now();
      continue;
    }
    const Clock::time_point start = Clock::now();
    if (!desktop.pump_events()) return;
    const double elapsed = seconds_between(last, start);
    last = start;
    if (desktop.dialog_open() || desktop.minimised()) {
      clock.reset();  // the game holds while a dialog is open
    } else {
      desktop.run_frames(clock.advance(elapsed, desktop.runtime().fps()));
    }
    // A picture like the one on show is not drawn again: an idle screen
    // costs the game's frames, not a full redraw 60 times a second.
    if (desktop.needs_drawing()) {
      desktop.render();
      desktop.present();
    }
    // With vsync, present() waited for the display. Without it, when nothing
    // was presented, or when the display does not wait (as under a virtual
    // X server) sleep out the rest of the display's frame instead of spinning.
    const double period = 1.0 / desktop.refresh_hz();
    const double spent = seconds_between(start, Clock::now());
    if (spent < 0.9 * period) std::this_thread::sleep_for(std::chrono::duration<double>(period - spent));
  }
}

}  // namespace zv::sdl
