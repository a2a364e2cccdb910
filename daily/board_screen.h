#pragma once
// The screen of the puzzle of the day (daily_room): daily_board_o lays out
// the date's board, records the run (every slide with the frame it started
// in), tests the goal 20 frames after each release as a level does, and on
// completion keeps the result (daily.ini, queued for the service) and opens
// the day's ranking. The goal marks and miniature are the levels' own.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "daily/daily_play.h"
#include "model/run_check.h"
#include "puzzle/completion.h"
#include "puzzle/goal_display.h"

namespace zv {

inline constexpr const char* kDailyScreen = "daily_room";
inline constexpr const char* kDailyRankScreen = "daily_rank_room";

// A level controller (the keys' slides start its goal test, the level
// controls find it), with the daily puzzle's own ending.
class DailyBoard : public LevelController {
 public:
  explicit DailyBoard(DailyPlay& play) : LevelController(play.game(), play.board_level), play_(play) {}

  void on_create(Object& self) override;
  void on_step(Object& self) override;
  void on_released_anywhere(Object& self) override;
  void on_timer(Object& self, int timer) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;

 private:
  void finish(Object& self);

  DailyPlay& play_;
  const DailyLevel* level_ = nullptr;
  // Frames of this screen counted by its updates, so a frame in which the
  // game is held (paused) counts for nothing, as for the blocks and timers.
  std::int64_t frames_ = 0;
  double marker_x_ = 0, marker_y_ = 0;  // where the marker stood last frame
  std::map<int, std::pair<double, double>> targets_;   // each block's target last frame, by object id
  std::vector<daily::Slide> slides_;
  bool done_ = false;
  daily::RunResult result_;
};

// The level screens' goal marks and miniature, for the puzzle being played.
template <class Display>
class DailyGoalDisplay : public Display {
 public:
  DailyGoalDisplay(Game& game, DailyPlay& play) : Display(game), play_(play) {}
  void on_create(Object& self) override {
    if (const DailyLevel* l = play_.playing()) this->show(self, l->level);
  }

 private:
  DailyPlay& play_;
};

}  // namespace zv
