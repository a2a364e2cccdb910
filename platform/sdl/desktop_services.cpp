/*
 * Provides the desktop's clock, seed and screen-saver control, an HTTP service that answers every
 * waiting request with a fixed reply, and the choice of a data folder.
 */
#include "platform/sdl/desktop_services.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

#include "platform/runtime.h"

namespace zv::sdl {

void DesktopDevice::keep_screen_awake() { SDL_DisableScreenSaver(); }

std::uint64_t DesktopDevice::changing_seed() {
  if (seed_) return *seed_;
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^
         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::int64_t DesktopDevice::utc_seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void FailingHttp::poll(Runtime& runtime) {
  // The list is emptied before any reply is posted, so each id is answered once.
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
  // Asks whether the folder is there, since create_directories also returns false for one that
  // already existed; otherwise the working directory serves.
  return fs::is_directory(folder, ec) ? folder.string() : ".";
}

}  // namespace zv::sdl
