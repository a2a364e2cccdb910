/*
 * Eases blocks towards their target cells. A held pointer hands the block to the level's play, and
 * once glide_to sets a target, each step closes part of the gap. Creation makes the start the
 * target, so a new block rests.
 */
#include "puzzle/blocks.h"

#include <cmath>

#include "puzzle/completion.h"

namespace zv {

bool is_block_kind(std::string_view kind) {
  for (Colour c : kColours)
    if (kind == colour_kind(c)) return true;
  return false;
}

// Whole distances end exactly: from 0 to 100 the first steps land on 22 and 40, and a distance of
// 1 moves 1.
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

void Block::return_to_start(Object& self) {
  // Moving the target too keeps the next step from gliding the block away.
  self.x = TargetX = start_x;
  self.y = TargetY = start_y;
}

void Block::BlockStep(Object& self) {
  self.x = slide_step(self.x, TargetX);
  self.y = slide_step(self.y, TargetY);
}

bool Block::at_rest(const Object& self) const {
  return nearly_equal(self.x, TargetX) && nearly_equal(self.y, TargetY);
}

void Block::BlockLeftPressed(Object& self) {
  if (LevelPlay* play = level_play(game_.runtime())) play->press(self);
}

void Block::describe(FieldSink& out) const {
  out.number("TargetX", TargetX);
  out.number("TargetY", TargetY);
}

}  // namespace zv
