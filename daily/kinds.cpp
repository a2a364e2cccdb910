// The puzzle of the day: the menu's Daily control, the board screen's
// objects, the ranking screen's objects and their controls, the calendar
// and a past day's board, watching a run, and on the statistics screen the
// streak and the transfer code.
#include <memory>

#include "daily/kinds.h"

#include "daily/board_screen.h"
#include "daily/calendar_screen.h"
#include "daily/ranking_screen.h"
#include "daily/transfer_screen.h"
#include "daily/watch_screen.h"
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

// Which day the ranking shows after a control: today, the other one, or as it was.
enum class Day { Today, Switch, Keep };

// Leaves a screen for another; a daily board is never left frozen.
class DailyGo : public Behaviour {
 public:
  DailyGo(DailyPlay& play, const char* target, Day day, bool frees_board = true)
      : play_(play), target_(target), day_(day), frees_board_(frees_board) {}
  void on_create(Object& self) override {
    if (day_ == Day::Switch) self.set_sprite(play_.showing_yesterday ? "today_s" : "yesterday_s");
  }
  void on_pointer_released(Object& self) override {
    if (day_ != Day::Keep) play_.showing_yesterday = day_ == Day::Switch && !play_.showing_yesterday;
    if (frees_board_) play_.game().state().paus = 0;
    self.runtime().play_sound(kClick);
    self.runtime().goto_screen(target_);
  }

 private:
  DailyPlay& play_;
  const char* target_;
  Day day_;
  bool frees_board_;
};

// "Daily Streak 4, Best 9" on the statistics screen.
class StreakText : public Behaviour {
 public:
  explicit StreakText(DailyPlay& play) : play_(play) {}
  void on_create(Object& self) override {
    Runtime& rt = self.runtime();
    const Streak s = read_streak(rt);
    text_ = "Daily Streak " + std::to_string(s.current_on(daily::day_number(play_.today(rt)))) + ", Best " +
            std::to_string(s.best);
  }
  void on_draw(Object& self, Canvas& canvas) override {
    canvas.set_color(kWhite);
    canvas.set_font("font1");
    canvas.set_halign(HAlign::Center);
    canvas.draw_text(self.x, self.y, text_);
    use_label_style(canvas, self.runtime());
  }
  void describe(FieldSink& out) const override { out.text("text", text_); }

 private:
  DailyPlay& play_;
  std::string text_;
};

}  // namespace

std::vector<KindDef> daily_kinds(Game& game) {
  // The kinds keep the day's play; their makers point to it.
  auto owned = std::make_shared<DailyPlay>(game);
  DailyPlay* play = owned.get();
  Game* g = &game;
  auto go = [play](const char* target, Day day, bool frees_board = true) {
    return [play, target, day, frees_board] { return std::make_unique<DailyGo>(*play, target, day, frees_board); };
  };
  std::vector<KindDef> kinds = {
      {"daily_button_o", "daily_s", 0, true, [play] { return std::make_unique<DailyButton>(*play); }, Press::Control},
      {"daily_board_o", "", -1000, true, [play] { return std::make_unique<DailyBoard>(*play, DailyBoardDay::Today); }},
      {"daily_marks_o", "", -10, true, [g] { return std::make_unique<GoalMarks>(*g); }},
      {"daily_mini_o", "", -10, true, [g] { return std::make_unique<GoalMiniature>(*g); }},
      {"daily_count_o", "", -10, true, [g] { return std::make_unique<GoalCount>(*g); }},
      {"daily_back_o", "back_s", 0, true, go(kMenuScreen, Day::Today), Press::Back},
      {"daily_rank_button_o", "highscore_button_s", 0, true, go(kDailyRankScreen, Day::Today), Press::Control},
      {"daily_day_o", "yesterday_s", 0, true, go(kDailyRankScreen, Day::Switch), Press::Control},
      {"daily_ranking_o", "", 0, true, [play] { return std::make_unique<DailyRankingList>(*play); }},
      // Sharing, watching and the calendar, from the ranking.
      {"daily_share_o", "share_s", 0, true, [] { return std::make_unique<DailyShare>(); }, Press::Control},
      {"daily_row_o", "row_band_s", 10, true, [play] { return std::make_unique<DailyRowControl>(*play); },
       Press::Control},
      {"daily_calendar_button_o", "calendar_s", 0, true, go(kCalendarScreen, Day::Today), Press::Control},
      {"calendar_o", "", 0, true, [play] { return std::make_unique<CalendarMonth>(*play); }},
      {"calendar_day_o", "calendar_day_s", 0, true, [play] { return std::make_unique<CalendarDay>(*play); },
       Press::Control},
      {"calendar_earlier_o", "month_back_s", 0, true, [] { return make_month_turn(-1); }, Press::Control},
      {"calendar_later_o", "month_on_s", 0, true, [] { return make_month_turn(1); }, Press::Control},
      {"calendar_back_o", "back_s", 0, true, go(kDailyRankScreen, Day::Today), Press::Back},
      {"daily_past_board_o", "", -1000, true,
       [play] { return std::make_unique<DailyBoard>(*play, DailyBoardDay::Past); }},
      {"daily_past_back_o", "back_s", 0, true, go(kCalendarScreen, Day::Keep), Press::Back},
      {"daily_watch_o", "", 0, true, [play] { return std::make_unique<RunWatch>(*play); }},
      {"watch_pause_o", "watch_pause_s", 0, true, [] { return make_watch_control(WatchAction::Pause); },
       Press::Control},
      {"watch_step_o", "step_s", 0, true, [] { return make_watch_control(WatchAction::Step); }, Press::Control},
      {"watch_speed_o", "speed_s", 0, true, [] { return make_watch_control(WatchAction::Speed); }, Press::Control},
      {"watch_back_o", "back_s", 0, true, go(kDailyRankScreen, Day::Keep), Press::Back},
      // The statistics screen: the streak and the way to the transfer code.
      {"daily_streak_o", "", 0, true, [play] { return std::make_unique<StreakText>(*play); }},
      {"transfer_button_o", "transfer_s", 0, true, go(kTransferScreen, Day::Keep, false), Press::Control},
      {"transfer_o", "", 0, true, [play] { return std::make_unique<TransferPanel>(*play); }},
      {"transfer_copy_o", "copy_s", 0, true, [] { return make_transfer_control(TransferAction::Copy); },
       Press::Control},
      {"transfer_enter_o", "enter_code_s", 0, true, [] { return make_transfer_control(TransferAction::Enter); },
       Press::Control},
      {"transfer_back_o", "back_s", 0, true, go(kStatsScreen, Day::Keep, false), Press::Back},
  };
  for (KindDef& kind : kinds) kind.shared = owned;
  return kinds;
}

}  // namespace zv
