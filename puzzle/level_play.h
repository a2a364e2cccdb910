#pragma once
// One level's play, the one truth of what its board holds: the model board
// and its goal, and the move log (every slide with the frame it started in,
// since the start or the last restart), held to the game's timing rules
// (model/run.h), the same rules the replay check proves runs with. A press
// asks it for the slide; it makes the slide, logs it and moves the views:
// the blocks glide to the cells it gives them, the marker jumps to the empty
// cell. Owned by the level controller (completion.h); the blocks, the keys,
// the level controls, the goal displays and the puzzle of the day ask it.

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "model/run.h"
#include "puzzle/levels.h"

namespace zv {

class LevelPlay {
 public:
  // `controller` holds the goal-test timer.
  LevelPlay(Game& game, const Level& level, Object& controller);

  const Level& level() const { return level_; }
  const Board& board() const { return run_.board(); }
  const GoalPattern& goal() const { return goal_; }
  const std::vector<Slide>& log() const { return run_.slides(); }
  // The slides of the log that no undo took back, in order, as letters.
  std::string standing() const;

  // The frame of the level screen a press made now starts its slide in:
  // during a frame's answers, timers, pointer and keys that frame, once the
  // updates have run the next one. Frames the game is held count for nothing.
  std::int64_t frame() const { return updates_ + 1; }
  // The controller's update, in every frame the game is not held.
  void count_frame() { ++updates_; }

  // The pointer held on a block view: the slide that moves it into the
  // empty cell beside it, if the board takes one now.
  bool press(const Object& block);
  // A key: the block beside the empty cell slides into it (Left: the block
  // right of the empty cell moves left); it starts the goal test itself.
  bool slide_by_key(Move move);
  // The last slide no undo took back is slid back, as a move of its own.
  bool undo();
  // Every block and the marker back where the level began, at once; the log
  // starts again.
  void restart();

  // A goal entry holds now: a resting block of its colour covers its cell.
  bool covers(const GoalEntry& entry) const;
  // The goal test, the model's, in the frame it runs.
  bool solved() const { return run_.solved(goal_, frame()); }

  // The goal test 20 frames on, as a release starts it (a new start starts it over).
  void start_goal_check();
  // A release the controller could not hear because the game was held
  // (paused): the goal test starts once play resumes.
  void release_while_held() { release_waits_ = true; }
  void resumed();

  ScreenPoint position(int col, int row) const { return cell_position(level_.file, col, row); }

 private:
  // The board takes a slide in this frame: not frozen, not ended, not held.
  bool open() const;
  // Makes the slide and moves its views; false when the rules refuse it.
  bool make(Move move, bool undoes);
  void show_marker();

  Game& game_;
  const Level& level_;
  Object& controller_;
  GoalPattern goal_;
  BoardRun run_;
  std::vector<bool> undoes_;   // by log entry: it slid back the last standing slide
  std::int64_t updates_ = 0;
  bool release_waits_ = false;
};

}  // namespace zv
