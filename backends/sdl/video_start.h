#pragma once
// Starts SDL's video on a display the player can see. Without SDL_VIDEODRIVER
// SDL would fall back to its offscreen driver and the game would run unseen;
// here its drivers that show nothing (offscreen, dummy) are used only when
// SDL_VIDEODRIVER names them, as the tests do. Called by SdlLibraries (desktop.h).

#include <string>
#include <string_view>

namespace zv::sdl {

// What the game says when there is no display to open its window on.
inline constexpr const char* kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY";

// True for SDL's video drivers that draw into memory only.
bool shows_nothing(std::string_view driver);

// SDL_Init of video, events and game controllers; false with the reason in
// *error (kNoDisplay when no driver that shows a window could start).
bool start_video(std::string* error);

}  // namespace zv::sdl
