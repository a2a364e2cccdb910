#pragma once
// The window's size, position and full-screen state, remembered between
// runs in window.ini in the data folder. Read and written by the desktop
// game (desktop.h) at start and end of play; never in the test mode.

#include <optional>

#include "platform/services.h"

namespace zv::sdl {

inline constexpr const char* kWindowPlaceFile = "window.ini";

struct WindowPlace {
  int x = 0, y = 0;  // the window's top-left corner on the desktop
  int w = 0, h = 0;  // the size in window points while not full screen
  bool fullscreen = false;

  bool operator==(const WindowPlace&) const = default;
};

// None when the file is missing or does not hold a usable size.
std::optional<WindowPlace> load_window_place(const FileStore& files);
bool save_window_place(FileStore& files, const WindowPlace& place);

}  // namespace zv::sdl
