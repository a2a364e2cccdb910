/*
 * Compares two drawings command by command and turns each difference into rectangles: the old and
 * new bounds are clipped to the screen, then merged with regions close by. Too many regions
 * collapse into one box, and too much covered area gives no result, which tells the caller to draw
 * everything.
 */
#include "backends/common/damage.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// Regions closer than this are drawn as one: fewer passes over the list.
constexpr double kJoin = 16;
// Above this share of the screen one full drawing is cheaper.
constexpr double kMostOfTheScreen = 0.5;

Rect joined(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool near(const Rect& a, const Rect& b) {
  return a.left - kJoin < b.right && b.left - kJoin < a.right && a.top - kJoin < b.bottom && b.top - kJoin < a.bottom;
}

double area(const Rect& r) { return std::max(0.0, r.right - r.left) * std::max(0.0, r.bottom - r.top); }

// Adds r, joining it with every region it comes near (and those with each other).
void add(std::vector<Rect>& regions, Rect r) {
  // Joining makes r larger, so it may now reach a region already passed: scan again until a full
  // pass joins nothing. The break also keeps the erased iterator from being used.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = regions.begin(); it != regions.end(); ++it) {
      if (near(*it, r)) {
        r = joined(*it, r);
        regions.erase(it);
        grew = true;
        break;
      }
    }
  }
  regions.push_back(r);
}

}  // namespace

Rect sprite_bounds(const SpriteInfo& info, const SpriteCommand& c) {
  const double sx = std::fabs(c.xscale), sy = std::fabs(c.yscale);
  // Mirroring puts the origin on the other side: width 100, origin 30 and scale -2 give (100 - 30)
  // * 2 = 140.
  const double ox = (c.xscale < 0 ? info.width - info.origin_x : info.origin_x) * sx;
  const double oy = (c.yscale < 0 ? info.height - info.origin_y : info.origin_y) * sy;
  const double w = info.width * sx, h = info.height * sy;
  if (c.angle == 0) return {c.x - ox, c.y - oy, c.x - ox + w, c.y - oy + h};
  // Turned about its origin: within the circle through the farthest corner.
  const double r = std::hypot(std::max(ox, w - ox), std::max(oy, h - oy));
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}

bool meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::optional<std::vector<Rect>> changed_regions(std::span<const DrawCommand> before, std::span<const DrawCommand> after,
                                                 const Rect& screen, const CommandBounds& bounds) {
  if (before.size() != after.size()) return std::nullopt;
  std::vector<Rect> regions;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (before[i] == after[i]) continue;
    // The old place counts too, or a moved sprite would leave its former picture behind.
    for (const Rect& r : {bounds(before[i]), bounds(after[i])}) {
      const Rect on_screen{std::max(r.left, screen.left), std::max(r.top, screen.top), std::min(r.right, screen.right),
                           std::min(r.bottom, screen.bottom)};
      // A box wholly off screen comes out of the clipping with crossed edges, which area() counts
      // as 0.
      if (area(on_screen) > 0) add(regions, on_screen);
    }
  }
  if (static_cast<int>(regions.size()) > kMaxRegions) {
    Rect all = regions.front();
    for (const Rect& r : regions) all = joined(all, r);
    regions = {all};
  }
  double covered = 0;
  // Regions never overlap once add() has joined them, so no area is counted twice.
  for (const Rect& r : regions) covered += area(r);
  if (covered > kMostOfTheScreen * area(screen)) return std::nullopt;
  return regions;
}

}  // namespace zv
