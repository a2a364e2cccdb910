#pragma once
// Draws the open dialog over the held game: a dimmed screen, a panel with
// the prompt, the text field with its caret (text prompts) and two buttons.
// Called by the desktop game after the game's own drawing.

#include <cstdint>

#include "backends/sdl/dialog_overlay.h"
#include "backends/sdl/painter.h"

namespace zv::sdl {

// `ticks_ms` makes the caret blink.
void draw_dialog(const DialogOverlay& overlay, Painter& painter, std::uint32_t ticks_ms);

}  // namespace zv::sdl
