#pragma once
// The screen of the puzzle of the day (daily_room): daily_board_o lays out
// the date's board and plays it as a level does (its level controller and
// play: the move log is the run, with the frame each slide started in). The
// moment its goal test finds the board solved it keeps the result (daily.ini,
// queued for the service) whatever is pressed after, and 15 frames later it
// opens the day's ranking. The goal marks and miniature are the levels' own.

#include "daily/daily_play.h"
#include "model/run_check.h"
#include "puzzle/completion.h"

namespace zv {

inline constexpr const char* kDailyScreen = "daily_room";
inline constexpr const char* kDailyRankScreen = "daily_rank_room";

// A level controller (the keys, the level controls and the goal displays
// find its play), with the daily puzzle's own ending.
class DailyBoard : public LevelController {
 public:
  explicit DailyBoard(DailyPlay& play) : LevelController(play.game(), play.board_level), play_(play) {}

  void on_create(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;
  // A solve keeps its result at once; the total time and progress stay.
  void on_level_end(LevelEnd how) override;
  // The day's ranking.
  void complete(Object& self) override;

 private:
  DailyPlay& play_;
  const DailyLevel* daily_ = nullptr;
  daily::RunResult result_;
};

}  // namespace zv
