#pragma once
// The screen of the puzzle of the day (daily_room): daily_board_o lays out
// the date's board and plays it as a level does (its level controller and
// play: the move log is the run, with the frame each slide started in). The
// moment its goal test finds the board solved it keeps the result (daily.ini,
// queued for the service) and the day's mark and streak, whatever is
// pressed after, and 15 frames later it opens the day's ranking. The goal
// marks and miniature are the levels' own.
// A past day chosen on the calendar plays on daily_past_room the same way
// (daily_past_board_o): its solve is only the player's own mark of that day,
// never sent, never counted in the streak; then the calendar shows again.

#include "daily/daily_play.h"
#include "model/run_check.h"
#include "puzzle/completion.h"

namespace zv {

inline constexpr const char* kDailyScreen = "daily_room";
inline constexpr const char* kDailyRankScreen = "daily_rank_room";
inline constexpr const char* kPastDayScreen = "daily_past_room";
inline constexpr const char* kCalendarScreen = "daily_calendar_room";

// Today's ranked board, or a past day's from the calendar.
enum class DailyBoardDay { Today, Past };

// A level controller (the keys, the level controls and the goal displays
// find its play), with the daily puzzle's own ending.
class DailyBoard : public LevelController {
 public:
  DailyBoard(DailyPlay& play, DailyBoardDay day)
      : LevelController(play.game(), play.board_level), play_(play), day_(day) {}

  void on_create(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;
  // A solve keeps its result at once; the total time and progress stay.
  void on_level_end(LevelEnd how) override;
  // The day's ranking (the calendar after a past day).
  void complete(Object& self) override;

 private:
  DailyPlay& play_;
  DailyBoardDay day_;
  const DailyLevel* daily_ = nullptr;
  daily::RunResult result_;
};

}  // namespace zv
