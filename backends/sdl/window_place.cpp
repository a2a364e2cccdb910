#include "backends/sdl/window_place.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ini.h"

namespace zv::sdl {

namespace {

constexpr const char* kSection = "window";

std::optional<int> whole(const IniData& ini, const char* key, int lo, int hi) {
  const auto section = ini.find(kSection);
  if (section == ini.end()) return std::nullopt;
  const auto value = section->second.find(key);
  if (value == section->second.end()) return std::nullopt;
  const std::optional<double> n = parse_number(value->second);
  if (!n || *n != std::floor(*n) || *n < lo || *n > hi) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

bool load_window_place(const FileStore& files, Size minimum, WindowPlace* out) {
  const std::optional<std::string> text = files.read(kWindowPlaceFile);
  if (!text) return false;
  const IniData ini = parse_ini(*text);
  const auto x = whole(ini, "x", -100000, 100000), y = whole(ini, "y", -100000, 100000);
  const auto w = whole(ini, "width", 1, 16384), h = whole(ini, "height", 1, 16384);
  if (!x || !y || !w || !h) return false;
  *out = {*x, *y, std::max(*w, minimum.w), std::max(*h, minimum.h), whole(ini, "fullscreen", 0, 1).value_or(0) == 1};
  return true;
}

bool save_window_place(FileStore& files, const WindowPlace& place) {
  // A file that is there but cannot be read (no permission, too large) is
  // not ours to replace, as with the game's other files.
  if (files.exists(kWindowPlaceFile) && !files.read(kWindowPlaceFile)) return false;
  IniData ini;
  auto& s = ini[kSection];
  s["x"] = std::to_string(place.x);
  s["y"] = std::to_string(place.y);
  s["width"] = std::to_string(place.w);
  s["height"] = std::to_string(place.h);
  s["fullscreen"] = std::to_string(place.fullscreen ? 1 : 0);
  return files.write_atomic(kWindowPlaceFile, format_ini(ini));
}

bool on_a_display(const WindowPlace& place) {
  const SDL_Rect window{place.x, place.y, place.w, place.h};
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect bounds, meet;
    if (SDL_GetDisplayUsableBounds(d, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &meet) &&
        meet.w >= 64 && meet.h >= 64)
      return true;
  }
  return false;
}

}  // namespace zv::sdl
