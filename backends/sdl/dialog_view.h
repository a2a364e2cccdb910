#pragma once
// Draws the open dialog over the held game: a dimmed screen, a panel with
// the prompt, the text field with its caret (text prompts) and two buttons;
// and the desktop's own one-line notices. Called by the desktop game after
// the game's own drawing.

#include <cstdint>
#include <string>

#include "backends/sdl/dialog_overlay.h"
#include "backends/sdl/painter.h"

namespace zv::sdl {

// `ticks_ms` makes the caret blink.
void draw_dialog(const DialogOverlay& overlay, Painter& painter, std::uint32_t ticks_ms);
// A one-line notice on a band across the top of the screen.
void draw_notice(Painter& painter, const std::string& text);

}  // namespace zv::sdl
