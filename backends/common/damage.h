#pragma once
// Where two drawings of the screen differ, so that a renderer redraws and
// shows only those parts: the main menu's twinkling stars are a few hundred
// pixels of a 650 x 1200 screen. Used by the desktop game (desktop.h) when
// it draws without a GPU, and by the web build's canvas (renderer.h).

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/catalogue.h"
#include "platform/draw.h"

namespace zv {

// The screen area (screen units) a command may touch, generously.
using CommandBounds = std::function<Rect(const DrawCommand&)>;

// The regions (screen units, at most kMaxRegions) that cover every pixel the
// two drawings may differ in; empty when they are alike. None when the whole
// screen is cheaper to draw: commands came or went (the drawing order, and
// so every overlap, may have changed) or the regions cover much of `screen`.
inline constexpr int kMaxRegions = 8;
std::optional<std::vector<Rect>> changed_regions(std::span<const DrawCommand> before, std::span<const DrawCommand> after,
                                                 const Rect& screen, const CommandBounds& bounds);
inline std::optional<std::vector<Rect>> changed_regions(const DrawList& before, const DrawList& after,
                                                        const Rect& screen, const CommandBounds& bounds) {
  return changed_regions(std::span<const DrawCommand>(before), std::span<const DrawCommand>(after), screen, bounds);
}

bool meets(const Rect& a, const Rect& b);

// The screen area a sprite command covers (its look's box, scaled, mirrored
// and turned about its origin), generously.
Rect sprite_bounds(const SpriteInfo& info, const SpriteCommand& c);

}  // namespace zv
