#include "backends/sdl/video_start.h"

#include <SDL.h>

#include <cstdlib>

#include "backends/sdl/quiet_stderr.h"

namespace zv::sdl {

namespace {

// "DISPLAY=:0" and the like for the display variables that are set, "" when none is.
std::string displays_named() {
  std::string out;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) out += (out.empty() ? "" : " ") + std::string(name) + "=" + v;
  return out;
}

}  // namespace

bool shows_nothing(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool start_video(std::string* error) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked && *asked) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *error = std::string("SDL did not start (SDL_VIDEODRIVER=") + asked + "): " + SDL_GetError();
      return false;
    }
  } else {
    // SDL tries the drivers of a list in order, as it would try its own.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
      if (const char* name = SDL_GetVideoDriver(i); name && !shows_nothing(name))
        drivers += (drivers.empty() ? "" : ",") + std::string(name);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    bool started = false;
    {
      QuietStderr quiet;  // each driver that finds no display says so in its own words
      started = !drivers.empty() && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!started) {
      const std::string named = displays_named();
      *error = named.empty() ? std::string(kNoDisplay) : "no display: cannot open " + named + ": " + SDL_GetError();
      return false;
    }
  }
  // Game controllers are welcome but not needed: without the subsystem the keyboard still plays.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  return true;
}

}  // namespace zv::sdl
