#include "backends/sdl/desktop_services.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/fresh_seed.h"
#include "platform/runtime.h"

namespace zv::sdl {

void DesktopDevice::keep_screen_awake() { SDL_DisableScreenSaver(); }

std::uint64_t DesktopDevice::changing_seed() {
  return seed_ ? *seed_ : fresh_seed();
}

void FailingHttp::poll(Runtime& runtime) {
  for (int id : std::exchange(waiting_, {})) runtime.post_http_reply({id, 1, 0, ""});
}

std::string default_data_folder() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    return ".";
  const fs::path folder = base / "zorvanta";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec) ? folder.string() : ".";
}

}  // namespace zv::sdl
