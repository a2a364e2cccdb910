#include "backends/sdl/play_loop.h"

#include <chrono>
#include <cstdio>
#include <thread>


namespace zv::sdl {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double seconds_now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

}  // namespace

void run_play_loop(Desktop& desktop, std::ostream* first_frame) {
  Host& host = desktop.host();
  while (true) {
    if (desktop.minimised()) {
      // Nothing to draw and the game waits: sleep until the window comes back,
      // then go on from where the game stood, without a jump.
      if (!desktop.wait_events()) return;
      host.hold(seconds_now());
      continue;
    }
    const Clock::time_point start = Clock::now();
    if (!desktop.pump_events()) return;
    if (desktop.minimised())
      host.hold(seconds_now());
    else
      desktop.run_due_frames(seconds_now());  // holds while a dialog is open
    // A picture like the one on show is not drawn again: an idle screen
    // costs the game's frames, not a full redraw 60 times a second.
    if (desktop.needs_drawing()) {
      desktop.render();
      desktop.present();
      if (first_frame) {
        const double shown = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        char text[32];
        std::snprintf(text, sizeof text, "%.6f\n", shown);
        *first_frame << text << std::flush;
        return;
      }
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
