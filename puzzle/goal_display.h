#pragma once
// Draw-only decoration of the level screens and the puzzle of the day:
// goal_marks_o marks each goal cell on the board in its colour, lit while a
// block of that colour rests on it; goal_mini_o draws the goal pattern in
// miniature below the board with the picture's name under it; goal_count_o
// shows how many goal cells are met ("7/12"). The screen layout places the
// miniature and the count. They read the level's play; none affects it.

#include <string>
#include <vector>

#include "game/game.h"

namespace zv {

struct Level;
class LevelPlay;

// Finds the level's play when its screen starts (the controller comes first).
class GoalDisplay : public Behaviour {
 public:
  explicit GoalDisplay(Game& game) : game_(game) {}
  void on_create(Object& self) override;

 protected:
  virtual void lay_out(const Object& self, const Level& level) = 0;
  const LevelPlay* play_ = nullptr;
  const Level* level_ = nullptr;

 private:
  Game& game_;
};

class GoalMarks : public GoalDisplay {
 public:
  using GoalDisplay::GoalDisplay;
  void on_draw(Object& self, Canvas& canvas) override;

 private:
  void lay_out(const Object&, const Level&) override {}
};

class GoalMiniature : public GoalDisplay {
 public:
  using GoalDisplay::GoalDisplay;
  void on_draw(Object& self, Canvas& canvas) override;
  static constexpr double kCellSize = 20;  // the mini_*_s looks
  static constexpr double kScale = 1.5;
  static constexpr double kNameGap = 4;    // between the last row and the picture's name
  static constexpr const char* kNameFont = "font2";

 private:
  // The object stands at the miniature's top centre.
  void lay_out(const Object& self, const Level& level) override;
  std::vector<SpriteCommand> looks_;
  double name_y_ = 0;
};

class GoalCount : public GoalDisplay {
 public:
  using GoalDisplay::GoalDisplay;
  void on_draw(Object& self, Canvas& canvas) override;
  static constexpr const char* kFont = "font1";

 private:
  void lay_out(const Object&, const Level&) override {}
};

}  // namespace zv
