#include "puzzle/blocks.h"

#include <cmath>

#include "game/vibration.h"

namespace zv {

bool is_block_kind(std::string_view kind) {
  for (Colour c : kColours)
    if (kind == colour_kind(c)) return true;
  return false;
}

double slide_step(double position, double target) {
  double d = target - position;
  // The epsilon keeps 0.22 × 100 = 22.000000000000004 from rounding up to 23.
  if (d > kEpsilon) return position + std::ceil(0.22 * d - kEpsilon);
  if (d < -kEpsilon) return position + std::floor(0.22 * d + kEpsilon);
  return target;
}

void Block::on_create(Object& self) {
  BlockCreate(self);
  if (sets_frame_rate_) self.runtime().set_fps(60);
}

void Block::BlockCreate(Object& self) {
  TargetX = self.x;
  TargetY = self.y;
  start_x = self.x;
  start_y = self.y;
}

void Block::slide(Object& self, double dx, double dy, bool keep) {
  TargetX += dx;
  TargetY += dy;
  self.runtime().each(kMarkerKind, [&](Object& marker) {
    marker.x -= dx;
    marker.y -= dy;
  });
  buzz(game_, kSlideBuzzMs);
  LevelVisit& visit = game_.state().visit;
  ++visit.moves;
  ++visit.slides_made;
  if (keep) visit.slides.push_back({self.id(), dx, dy});
}

void Block::restart(Object& self) {
  self.x = TargetX = start_x;
  self.y = TargetY = start_y;
}

void Marker::on_create(Object& self) {
  self.alpha = 0.2;
  start_x_ = self.x;
  start_y_ = self.y;
}

void Marker::restart(Object& self) const {
  self.x = start_x_;
  self.y = start_y_;
}

void Block::BlockStep(Object& self) {
  self.x = slide_step(self.x, TargetX);
  self.y = slide_step(self.y, TargetY);
}

bool Block::at_rest(const Object& self) const {
  return nearly_equal(self.x, TargetX) && nearly_equal(self.y, TargetY);
}

void Block::BlockLeftPressed(Object& self) {
  // Frozen while paus is set and for the rest of the frame in which the
  // level ended.
  if (game_.state().paus != 0 || game_.state().level_ended || !at_rest(self)) return;
  struct Direction {
    double dx, dy;
  };
  // Left, right, below, above: the first neighbour holding the marker wins.
  static constexpr Direction kOrder[] = {{-100, 0}, {100, 0}, {0, 100}, {0, -100}};
  Runtime& rt = self.runtime();
  for (const Direction& d : kOrder) {
    if (!rt.overlaps(self, d.dx, d.dy, kMarkerKind)) continue;
    slide(self, d.dx, d.dy, true);
    return;
  }
}

void Block::describe(FieldSink& out) const {
  out.number("TargetX", TargetX);
  out.number("TargetY", TargetY);
}

}  // namespace zv
