#pragma once
// Level goals and the end of a level: one controller behaviour for
// control_1 … control_45 (and, through it, the puzzle of the day), which owns
// the level's play (level_play.h) and runs the goal test 20 frames after the
// last release; and end_level, the one routine by which every level ends:
// its goal test, Skip, give-up and the daily board's solve.

#include <optional>

#include "game/game.h"
#include "puzzle/level_play.h"
#include "puzzle/levels.h"

namespace zv {

enum class LevelEnd { Solved, Skipped, GivenUp };

// Ends the level on screen once: the first of its goal test, Skip or give-up
// to get here takes the ending (true) and every later one is turned away
// (false), in the same frame or after, until the next level screen starts.
// The level's own part runs first (its records, the total time, a daily
// result); then a give-up opens the lost screen, and a win runs finish_stg:
// the board freezes and looks solved, the win sound plays, and the screen
// is left 15 frames later.
bool end_level(Game& game, LevelEnd how);

class LevelController : public LookedUp<LevelController> {
 public:
  LevelController(Game& game, const Level& level) : game_(game), level_(level) {}

  // A new level screen: its level has not ended, its play starts.
  void on_create(Object& self) override;
  void on_step(Object&) override { level_play_->count_frame(); }
  void on_released_anywhere(Object&) override { level_play_->start_goal_check(); }
  void on_timer(Object& self, int timer) override;
  void on_draw(Object&, Canvas&) override {}

  LevelPlay& play() { return *level_play_; }
  const LevelPlay& play() const { return *level_play_; }
  // The frame of the goal test that found the board solved; 0 until one did.
  std::int64_t solved_frame() const { return solved_frame_; }

  // The level's own part of its ending, before the board freezes (or the
  // lost screen opens): the records, and a win's seconds into the total.
  virtual void on_level_end(LevelEnd how);
  // 15 frames after a win: progress on a first solve, and the next screen.
  virtual void complete(Object& self);
  void start_completion() { self_->set_timer(kCompletion, kCompletionFrames); }

  static constexpr int kCompletion = 0;
  static constexpr int kGoalCheck = 1;

 protected:
  Game& game_;
  const Level& level_;
  Object* self_ = nullptr;
  std::optional<LevelPlay> level_play_;
  std::int64_t solved_frame_ = 0;
};

// The controller of the level on screen, and its play; null where there is none.
LevelController* level_controller(const Runtime& runtime);
LevelPlay* level_play(const Runtime& runtime);

}  // namespace zv
