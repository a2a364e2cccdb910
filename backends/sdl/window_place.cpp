/*
 * Turns a window place into INI text and back, and moves a place that shows too little on the
 * current displays. Loading passes each value through one strict number check, then raises the
 * size to the minimum. Fitting is a separate step on plain rectangles: the caller loads a place,
 * gets the displays and passes both to pull_onto_display.
 */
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
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined. NaN differs from its own floor and infinity exceeds hi, so both are refused here.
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
  // The full-screen flag is not required: missing or invalid, it counts as 0, a normal window.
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

std::vector<SDL_Rect> usable_displays() {
  std::vector<SDL_Rect> out;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d)
    if (SDL_Rect bounds; SDL_GetDisplayUsableBounds(d, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
      out.push_back(bounds);
  return out;
}

bool on_a_display(const WindowPlace& place, const std::vector<SDL_Rect>& displays) {
  const SDL_Rect window{place.x, place.y, place.w, place.h};
  for (const SDL_Rect& bounds : displays) {
    SDL_Rect meet;
    // Both sides must reach 64: a strip 600 wide but 20 high does not count as visible.
    if (SDL_IntersectRect(&window, &bounds, &meet) && meet.w >= 64 && meet.h >= 64) return true;
  }
  return false;
}

namespace {

// How far `v` lies outside [lo, hi).
long long outside(int v, int lo, int hi) { return v < lo ? lo - v : v >= hi ? v - hi + 1 : 0; }

// `start` moved so that [start, start + size) lies in [lo, lo + room), or
// starts at `lo` when it is larger.
int fit(int start, int size, int lo, int room) { return size >= room ? lo : std::clamp(start, lo, lo + room - size); }

}  // namespace

WindowPlace pull_onto_display(WindowPlace place, const std::vector<SDL_Rect>& displays) {
  if (displays.empty() || on_a_display(place, displays)) return place;
  // The display nearest to the window's centre.
  const int cx = place.x + place.w / 2, cy = place.y + place.h / 2;
  const SDL_Rect* nearest = &displays.front();
  // -1 means no display measured yet. Squares need long long: 100000 points away already gives
  // 10000000000. On a tie the earlier display stays.
  long long best = -1;
  for (const SDL_Rect& d : displays) {
    const long long dx = outside(cx, d.x, d.x + d.w), dy = outside(cy, d.y, d.y + d.h);
    if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = &d;
  }
  // Each axis is fitted alone, so a window too wide but not too high starts at the left edge and
  // still keeps its y if that fits.
  place.x = fit(place.x, place.w, nearest->x, nearest->w);
  place.y = fit(place.y, place.h, nearest->y, nearest->h);
  return place;
}

}  // namespace zv::sdl
