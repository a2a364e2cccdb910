#pragma once
// Level goals and completion: one controller behaviour for control_1 …
// control_45, the goal test 20 frames after the last release, and the shared
// completion routine finish_stg (also run by the Skip control).

#include "game/game.h"
#include "puzzle/levels.h"

namespace zv {

// A level ends once: the first of its goal test, Skip or give-up to get here
// takes the ending (true) and every later one is turned away (false), in the
// same frame or after, until the next level screen starts.
bool end_level(GameState& state);

// Freezes the board, plays the win sound, adds time1 to the total and starts
// every controller's 15-frame completion wait; does nothing once the level
// has ended.
void finish_stg(Game& game);

// Starts every controller's 20-frame wait before the goal test, as a
// pointer release does; slides made by key come here.
void start_goal_check(Game& game);
// A block of the entry's colour stands exactly on its cell (a sliding block
// stands between cells and covers none).
bool entry_met(const Runtime& runtime, const GoalEntry& entry);

class LevelController : public Behaviour {
 public:
  LevelController(Game& game, const Level& level) : game_(game), level_(level) {}

  // A new level screen: its level has not ended yet.
  void on_create(Object&) override { game_.state().level_ended = false; }
  void on_released_anywhere(Object& self) override { self.set_timer(kGoalCheck, 20); }
  void on_timer(Object& self, int timer) override;
  void on_draw(Object&, Canvas&) override {}

  bool goal_met(const Runtime& runtime) const;

  static constexpr int kCompletion = 0;
  static constexpr int kGoalCheck = 1;

 private:
  Game& game_;
  const Level& level_;
};

}  // namespace zv
