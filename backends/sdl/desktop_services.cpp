/*
 * Answers small system requests through SDL, the C++ clock and POSIX calls, and works out where
 * saved data goes. Finding the data folder's path touches no folder on disk; default_data_folder()
 * then creates it. An error while creating it is dropped, so the path comes back either way and
 * folder_writable() is the check that tells whether it can be used.
 */
#include "backends/sdl/desktop_services.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "backends/common/fresh_seed.h"
#include "platform/runtime.h"

namespace zv::sdl {

void DesktopDevice::keep_screen_awake() { SDL_DisableScreenSaver(); }

// A seed given at construction comes back on every call, which makes runs repeatable; without one
// each call asks fresh_seed().
std::uint64_t DesktopDevice::changing_seed() {
  return seed_ ? *seed_ : fresh_seed();
}

std::int64_t DesktopDevice::utc_seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The desktop has no share sheet: a line to share goes on the clipboard too.
Handed DesktopDevice::copy_text(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0 ? Handed::Copied : Handed::Nowhere;
}

void FailingHttp::poll(Runtime& runtime) {
  // The list is emptied before the first reply goes out, so a post() made while a reply is handled
  // waits for the next poll() and cannot disturb this loop.
  for (int id : std::exchange(waiting_, {})) runtime.post_http_reply({id, 1, 0, ""});
}

std::string data_folder_path() {
  namespace fs = std::filesystem;
  fs::path base;
  // Only an absolute path counts; a relative or empty value falls through to the home folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else {
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
      home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
      home = pw->pw_dir;  // started without HOME (a service, env -i): the home the system knows
    }
    if (home.empty()) return "";
    base = fs::path(home) / ".local" / "share";
  }
  return (base / "zorvanta").string();
}

std::string default_data_folder() {
  const std::string folder = data_folder_path();
  if (folder.empty()) return "";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

bool folder_writable(const std::string& folder) {
  std::error_code ec;
  // Making a file in a folder takes both write and search permission, hence the two flags.
  return !folder.empty() && std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace zv::sdl
