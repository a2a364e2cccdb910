#pragma once
// Normal play: the game at its own frame rate in real time, drawn once per
// displayed frame, held while a dialog is open or the window is minimised.
// Called by main() until the player closes the window.

#include "backends/sdl/desktop.h"

namespace zv::sdl {

void run_play_loop(Desktop& desktop);

}  // namespace zv::sdl
