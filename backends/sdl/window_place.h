#pragma once
// The window's size, position and full-screen state, remembered between
// runs in window.ini in the data folder. Read and written by the desktop
// game (desktop.h) at start and end of play; never in the test mode.

#include "backends/sdl/letterbox.h"
#include "platform/services.h"

namespace zv::sdl {

inline constexpr const char* kWindowPlaceFile = "window.ini";
// The smallest window, in window points; the screen is still legible there.
inline constexpr Size kMinimumWindow{130, 240};

struct WindowPlace {
  int x = 0, y = 0;  // the window's top-left corner on the desktop
  int w = 0, h = 0;  // the size in window points while not full screen
  bool fullscreen = false;

  bool operator==(const WindowPlace&) const = default;
};

// The remembered place, its size at least `minimum`; false when the file is
// missing or does not hold a usable place.
bool load_window_place(const FileStore& files, Size minimum, WindowPlace* out);
// False, and nothing written, also when window.ini is there but cannot be read.
bool save_window_place(FileStore& files, const WindowPlace& place);
// True when a window at `place` shows at least a 64-point corner on some display.
bool on_a_display(const WindowPlace& place);

}  // namespace zv::sdl
