#pragma once
// The calendar of past days (daily_calendar_room): calendar_o shows a month
// from the first puzzle of the day (daily::kFirstDay) to today, each day a
// control (calendar_day_o) marked solved, with its stars, or not; a past
// day opens its board to play (daily_past_room, board_screen.h), today the
// day's own ranked board. Earlier and Later go a month back and on; the
// focus says each day's date and mark.

#include <string>
#include <vector>

#include "daily/daily_play.h"

namespace zv {

class CalendarMonth : public LookedUp<CalendarMonth> {
 public:
  explicit CalendarMonth(DailyPlay& play) : play_(play) {}

  void on_create(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;

  // A month back (-1) or on (1); false when the calendar has none there.
  bool turn(Runtime& rt, int months);

 private:
  // Lays the month's days out anew.
  void show(Runtime& rt);

  DailyPlay& play_;
  DayMarks marks_;
  Streak streak_;
  daily::Date month_, first_month_, last_month_;
  std::int64_t today_ = 0;
  int solved_ = 0, days_ = 0;   // of the days shown
};

class CalendarDay : public LookedUp<CalendarDay> {
 public:
  explicit CalendarDay(DailyPlay& play) : play_(play) {}

  void on_pointer_released(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
  std::string focus_words() const override;
  void describe(FieldSink& out) const override;

  void set(Object& self, const daily::Date& date, const DayMark& mark, bool today);

 private:
  DailyPlay& play_;
  daily::Date date_;
  DayMark mark_;
  bool today_ = false;
};

// Earlier (-1) and Later (1).
std::unique_ptr<Behaviour> make_month_turn(int months);

}  // namespace zv
