/*
 * Turns the window's place into one INI section and back. Both directions must agree on the
 * section and key names: a position or size key renamed on one side alone would make loading
 * return nothing. Numbers are range-checked on loading, while saving writes the fields as given.
 */
#include "platform/sdl/window_place.h"

#include <cmath>

#include "platform/ini.h"

namespace zv::sdl {

namespace {

constexpr const char* kSection = "window";

// Gives nothing for a missing section or key, text that is no number, a fraction, or a value
// outside lo..hi. Both ends count as inside: for the width 1 and 16384 pass, 0 and 800.5 do not.
std::optional<int> whole(const IniData& ini, const char* key, int lo, int hi) {
  const auto section = ini.find(kSection);
  if (section == ini.end()) return std::nullopt;
  const auto value = section->second.find(key);
  if (value == section->second.end()) return std::nullopt;
  const std::optional<double> n = parse_number(value->second);
  // The range is tested on the double, before the cast, because converting a double that does not
  // fit an int is undefined.
  if (!n || *n != std::floor(*n) || *n < lo || *n > hi) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

std::optional<WindowPlace> load_window_place(const FileStore& files) {
  const std::optional<std::string> text = files.read(kWindowPlaceFile);
  if (!text) return std::nullopt;
  const IniData ini = parse_ini(*text);
  const auto x = whole(ini, "x", -100000, 100000), y = whole(ini, "y", -100000, 100000);
  const auto w = whole(ini, "width", 1, 16384), h = whole(ini, "height", 1, 16384);
  if (!x || !y || !w || !h) return std::nullopt;
  // Unlike the four numbers above, fullscreen may be missing or out of range: it then reads as 0,
  // windowed, and the place still loads.
  return WindowPlace{*x, *y, *w, *h, whole(ini, "fullscreen", 0, 1).value_or(0) == 1};
}

bool save_window_place(FileStore& files, const WindowPlace& place) {
  IniData ini;
  auto& s = ini[kSection];
  s["x"] = std::to_string(place.x);
  s["y"] = std::to_string(place.y);
  s["width"] = std::to_string(place.w);
  s["height"] = std::to_string(place.h);
  s["fullscreen"] = std::to_string(place.fullscreen ? 1 : 0);
  return files.write_atomic(kWindowPlaceFile, format_ini(ini));
}

}  // namespace zv::sdl
