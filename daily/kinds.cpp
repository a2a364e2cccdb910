// The puzzle of the day: the menu's Daily control, the board screen's
// objects, the ranking screen's objects and their controls.
#include <memory>

#include "daily/kinds.h"

#include "daily/board_screen.h"
#include "daily/ranking_screen.h"
#include "game/game.h"
#include "puzzle/goal_display.h"
#include "screens/look.h"

namespace zv {

namespace {

// The menu's Daily control: sends the plays that wait to be ranked and are
// due (play_queue.h) while the menu shows, and opens the puzzle of the day
// when released over.
class DailyButton : public Behaviour {
 public:
  explicit DailyButton(DailyPlay& play) : play_(play) {}
  void on_create(Object& self) override { play_.queue().send_due(play_, self.runtime()); }
  void on_step(Object& self) override { play_.queue().send_due(play_, self.runtime()); }
  void on_pointer_released(Object& self) override {
    self.runtime().play_sound(kClick);
    self.runtime().goto_screen(kDailyScreen);
  }

 private:
  DailyPlay& play_;
};

// Leaves a daily screen for another; the board is never left frozen.
class DailyGo : public Behaviour {
 public:
  DailyGo(DailyPlay& play, const char* target, bool switch_day) : play_(play), target_(target), switch_day_(switch_day) {}
  void on_create(Object& self) override {
    if (switch_day_) self.set_sprite(play_.showing_yesterday ? "today_s" : "yesterday_s");
  }
  void on_pointer_released(Object& self) override {
    play_.showing_yesterday = switch_day_ && !play_.showing_yesterday;
    play_.game().state().paus = 0;
    self.runtime().play_sound(kClick);
    self.runtime().goto_screen(target_);
  }

 private:
  DailyPlay& play_;
  const char* target_;
  bool switch_day_;
};

}  // namespace

std::vector<KindDef> daily_kinds(Game& game) {
  auto play = std::make_shared<DailyPlay>(game);
  Game* g = &game;
  return {
      {"daily_button_o", "daily_s", 0, true, [play] { return std::make_unique<DailyButton>(*play); }, Press::Control},
      {"daily_board_o", "", -1000, true, [play] { return std::make_unique<DailyBoard>(*play); }},
      {"daily_marks_o", "", -10, true, [g] { return std::make_unique<GoalMarks>(*g); }},
      {"daily_mini_o", "", -10, true, [g] { return std::make_unique<GoalMiniature>(*g); }},
      {"daily_count_o", "", -10, true, [g] { return std::make_unique<GoalCount>(*g); }},
      {"daily_back_o", "back_s", 0, true, [play] { return std::make_unique<DailyGo>(*play, kMenuScreen, false); },
       Press::Back},
      {"daily_rank_button_o", "highscore_button_s", 0, true,
       [play] { return std::make_unique<DailyGo>(*play, kDailyRankScreen, false); }, Press::Control},
      {"daily_day_o", "yesterday_s", 0, true, [play] { return std::make_unique<DailyGo>(*play, kDailyRankScreen, true); },
       Press::Control},
      {"daily_ranking_o", "", 0, true, [play] { return std::make_unique<DailyRankingList>(*play); }},
  };
}

}  // namespace zv
