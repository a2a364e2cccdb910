// Shows the player what to build: a light mark on every goal cell of the
// board, and a miniature of the goal pattern below the board. Draw-only.
#include "puzzle/goal_display.h"

#include <algorithm>
#include <string>

#include "puzzle/levels.h"

namespace zv {

namespace {

std::string colour_word(std::string_view kind) {
  if (kind == "blo_o") return "blue";
  if (kind == "ylo_o") return "yellow";
  if (kind == "red_o") return "red";
  if (kind == "prpl_o") return "purple";
  return "green";
}

}  // namespace

const Level* GoalDisplay::level(const Object& self) const {
  return game_.levels().level(self.runtime().screen_index());
}

void GoalMarks::on_create(Object& self) { self.depth = -10; }

void GoalMarks::on_draw(Object& self, Canvas& canvas) {
  const Level* l = level(self);
  if (!l) return;
  for (const GoalEntry& g : l->goal)
    canvas.draw_sprite("goal_mark_" + colour_word(g.kind) + "_s", 0, g.x, g.y);
}

void GoalMiniature::on_create(Object& self) { self.depth = -10; }

void GoalMiniature::on_draw(Object& self, Canvas& canvas) {
  const Level* l = level(self);
  if (!l) return;
  const LetterGrid& board = l->file.board;
  const LetterGrid& goal = l->file.goal;
  const double cell = kCellSize * kScale;
  const double left = kCentreX - board.cols * cell / 2;
  const double top = kTop;
  for (int r = 0; r < board.rows; ++r) {
    for (int c = 0; c < board.cols; ++c) {
      if (board.at(c, r) == kNoCellLetter) continue;
      double x = left + c * cell, y = top + r * cell;
      auto colour = colour_from_letter(goal.at(c, r));
      std::string look = colour ? "mini_" + colour_word(colour_kind(*colour)) + "_s" : "mini_frame_s";
      canvas.draw_sprite(look, 0, x, y, kScale, kScale);
    }
  }
}

}  // namespace zv
