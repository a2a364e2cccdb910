#pragma once
// Normal play: the game at its own frame rate in real time, drawn once per
// displayed frame, held while a dialog is open or the window is minimised.
// Called by main() until the player closes the window.

#include <ostream>

#include "backends/sdl/desktop.h"

namespace zv::sdl {

// With `first_frame`, returns once the first frame is on the screen, after
// writing there the wall-clock time (seconds since 1970) it got there.
void run_play_loop(Desktop& desktop, std::ostream* first_frame = nullptr);

}  // namespace zv::sdl
