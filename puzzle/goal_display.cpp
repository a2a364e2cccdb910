// Shows the player what to build: a light mark on every goal cell of the
// board, and a miniature of the goal pattern below the board. Draw-only.
#include "puzzle/goal_display.h"

#include <string>

#include "puzzle/levels.h"

namespace zv {

void GoalDisplay::on_create(Object& self) {
  // The screen of level N has index N in the screen order.
  if (const Level* level = game_.levels().level(self.runtime().screen_index())) lay_out(*level);
}

void GoalDisplay::on_draw(Object&, Canvas& canvas) {
  for (const SpriteCommand& look : looks_)
    canvas.draw_sprite(look.sprite, look.frame, look.x, look.y, look.xscale, look.yscale);
}

void GoalMarks::lay_out(const Level& level) {
  for (const PlacedColour& g : level_goal(level.file))
    looks_.push_back({"goal_mark_" + std::string(colour_name(g.colour)) + "_s", 0, double(g.x), double(g.y)});
}

void GoalMiniature::lay_out(const Level& level) {
  const LetterGrid& board = level.file.board;
  const LetterGrid& goal = level.file.goal;
  const double cell = kCellSize * kScale;
  const double left = kCentreX - board.cols * cell / 2;
  for (int r = 0; r < board.rows; ++r) {
    for (int c = 0; c < board.cols; ++c) {
      if (board.at(c, r) == kNoCellLetter) continue;
      auto colour = colour_from_letter(goal.at(c, r));
      std::string look = colour ? "mini_" + std::string(colour_name(*colour)) + "_s" : "mini_frame_s";
      looks_.push_back({std::move(look), 0, left + c * cell, kTop + r * cell, kScale, kScale});
    }
  }
}

}  // namespace zv
