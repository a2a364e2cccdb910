#pragma once
// Draw-only decoration of the level screens: goal_marks_o marks each goal
// cell on the board in its colour; goal_mini_o draws the goal pattern in
// miniature in the free area below the board. Neither affects play.

#include <vector>

#include "game/game.h"

namespace zv {

struct Level;

// Works out its looks once, when the level screen starts, and draws them
// every frame.
class GoalDisplay : public Behaviour {
 public:
  explicit GoalDisplay(Game& game) : game_(game) {}
  void on_create(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;

 protected:
  virtual void lay_out(const Level& level) = 0;
  std::vector<SpriteCommand> looks_;

 private:
  Game& game_;
};

class GoalMarks : public GoalDisplay {
 public:
  using GoalDisplay::GoalDisplay;

 protected:
  void lay_out(const Level& level) override;
};

class GoalMiniature : public GoalDisplay {
 public:
  using GoalDisplay::GoalDisplay;
  static constexpr double kCellSize = 20;  // the mini_*_s looks
  static constexpr double kScale = 1.5;
  static constexpr double kCentreX = 325;
  static constexpr double kTop = 880;

 protected:
  void lay_out(const Level& level) override;
};

}  // namespace zv
