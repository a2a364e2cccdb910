#pragma once
// The board of a shared level (shared_room) and its won screen
// (shared_win_room). shared_board_o lays out the level being played and
// plays it as a numbered level is played (its level controller and play:
// the timer, moves against par, stars, undo, restart, the hint, pause); its
// solve keeps the result in my_levels.ini, never in progress, the total
// time, the records or the leaderboard, and 15 frames later opens the won
// screen, where shared_result_o shows the play and the level's bests.

#include <memory>

#include "maker/maker.h"
#include "puzzle/completion.h"

namespace zv {

class SharedBoard : public LevelController {
 public:
  explicit SharedBoard(Maker& maker) : LevelController(maker.game(), maker.board_level), maker_(maker) {}

  void on_create(Object& self) override;
  void on_step(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;
  // A solve keeps its result at once; nothing else of the game changes.
  void on_level_end(LevelEnd how) override;
  // The won screen.
  void complete(Object& self) override;

 private:
  // Whole seconds of play so far: paused frames count for nothing.
  std::int64_t seconds() const;
  Maker& maker_;
  std::int64_t solved_seconds_ = -1;
};

std::unique_ptr<Behaviour> make_shared_result(Maker& maker);

// What the controls there do.
bool leave_shared(Maker& maker);        // Back: where the level was chosen
bool play_shared_again(Maker& maker);
bool share_shared(Maker& maker);

}  // namespace zv
