#pragma once
// Draw-only decoration of the level screens: goal_marks_o marks each goal
// cell on the board in its colour; goal_mini_o draws the goal pattern in
// miniature in the free area below the board. Neither affects play.

#include "game/game.h"

namespace zv {

struct Level;

class GoalDisplay : public Behaviour {
 public:
  explicit GoalDisplay(Game& game) : game_(game) {}

 protected:
  const Level* level(const Object& self) const;  // the level of the current screen
  Game& game_;
};

class GoalMarks : public GoalDisplay {
 public:
  using GoalDisplay::GoalDisplay;
  void on_create(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
};

class GoalMiniature : public GoalDisplay {
 public:
  using GoalDisplay::GoalDisplay;
  static constexpr double kCellSize = 20;  // the mini_*_s looks
  static constexpr double kScale = 1.5;
  static constexpr double kCentreX = 325;
  static constexpr double kTop = 880;
  void on_create(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
};

}  // namespace zv
