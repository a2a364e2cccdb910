/*
 * Shows one month as a grid of day controls and moves between the first and last month allowed.
 * Creation reads today's date, the marks and the streak once; each change of month then destroys
 * the day controls and builds new ones from those same values. Choices travel through the shared
 * DailyPlay: it remembers the month on show and the past day picked, which are written before the
 * screen changes.
 */
#include "daily/calendar_screen.h"

#include <algorithm>
#include <array>

#include "daily/board_screen.h"
#include "screens/look.h"
#include "screens/rating.h"

namespace zv {

namespace {

constexpr const char* kDayKind = "calendar_day_o";
constexpr const char* kCalendarKind = "calendar_o";
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
// Monday comes first, and the grid relies on daily::weekday giving 0 for this same column.
constexpr std::array<const char*, 7> kWeekdays = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
// The grid: seven columns 86 apart around the middle, rows 90 apart.
constexpr double kColumnGap = 86, kRowGap = 90, kFirstRowY = 300, kHeaderY = 230;

// Counts months in one running number, so stepping over a year's end is plain addition. December
// 2024 is 2024 * 12 + 11 = 24299; one more is 24300, which month_of splits into year 2025 and
// remainder 0, January.
int month_index(const daily::Date& d) { return d.year * 12 + d.month - 1; }
daily::Date month_of(int index) { return {index / 12, index % 12 + 1, 1}; }

// The month must be 1 to 12, as it indexes the table directly.
std::string month_name(const daily::Date& d) { return std::string(kMonths[d.month - 1]) + " " + std::to_string(d.year); }

std::string stars_words(int stars) { return std::to_string(stars) + (stars == 1 ? " star" : " stars"); }

}  // namespace

void CalendarMonth::on_create(Object& self) {
  Runtime& rt = self.runtime();
  const daily::Date today = play_.today(rt);
  today_ = daily::day_number(today);
  first_month_ = {daily::kFirstDay.year, daily::kFirstDay.month, 1};
  last_month_ = {today.year, today.month, 1};
  // A clock before the first day shows the first month (with no day to play).
  if (month_index(last_month_) < month_index(first_month_)) last_month_ = first_month_;
  const int wanted = month_index(play_.calendar_month.value_or(last_month_));
  // With no remembered month the calendar opens on the last one; a remembered month outside the
  // range moves to the nearer end.
  month_ = month_of(std::clamp(wanted, month_index(first_month_), month_index(last_month_)));
  marks_ = play_.marks(rt);
  streak_ = read_streak(rt);
  show(rt);
}

void CalendarMonth::show(Runtime& rt) {
  // The old month's days must go first, or they would stay among the new ones.
  for (Object* day : rt.all(kDayKind)) rt.destroy(*day);
  play_.calendar_month = month_;
  solved_ = days_ = 0;
  const int offset = daily::weekday(month_);
  const std::int64_t first = std::max(daily::day_number(month_), daily::day_number(daily::kFirstDay));
  for (int d = 1; d <= daily::days_in_month(month_.year, month_.month); ++d) {
    const daily::Date date{month_.year, month_.month, d};
    const std::int64_t day = daily::day_number(date);
    // Days before the first puzzle or after today get no control and are not counted, but the
    // others keep their usual cells.
    if (day < first || day > today_) continue;
    // If the month starts on a Wednesday, offset is 2: day 1 takes cell 2, at x 325 - 86 = 239 in
    // the top row, and day 6 takes cell 7, which wraps to column 0 of the second row, at x 67 and
    // y 390.
    const int cell = offset + d - 1;
    Object& o = rt.create(kDayKind, 325 + (cell % 7 - 3) * kColumnGap, kFirstRowY + (cell / 7) * kRowGap);
    const auto it = marks_.find(day);
    const DayMark mark = it == marks_.end() ? DayMark{} : it->second;
    o.as<CalendarDay>()->set(o, date, mark, day == today_);
    ++days_;
    solved_ += mark.solved();
  }
}

bool CalendarMonth::turn(Runtime& rt, int months) {
  const int to = month_index(month_) + months;
  // A refused turn leaves the month and its day controls untouched.
  if (to < month_index(first_month_) || to > month_index(last_month_)) return false;
  month_ = month_of(to);
  show(rt);
  // Spoken after show, which has just recounted both numbers for the new month.
  rt.say(month_name(month_) + ", " + std::to_string(solved_) + " of " + std::to_string(days_) + " days solved");
  return true;
}

void CalendarMonth::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  use_label_style(canvas, rt);
  canvas.draw_text(325, 40, "Calendar");
  canvas.set_font("font1");
  canvas.draw_text(325, 125, month_name(month_));
  canvas.set_font("font2");
  for (int c = 0; c < 7; ++c) canvas.draw_text(325 + (c - 3) * kColumnGap, kHeaderY, kWeekdays[c]);
  canvas.set_font("font1");
  canvas.draw_text(325, 860, "Solved " + std::to_string(solved_) + " of " + std::to_string(days_) + " days");
  canvas.draw_text(325, 920, "Streak " + std::to_string(streak_.current_on(today_)) + ", best " +
                                 std::to_string(streak_.best));
  // Puts the label style back, so font1 is not left set for whatever is drawn next.
  use_label_style(canvas, rt);
}

void CalendarMonth::describe(FieldSink& out) const {
  out.text("month", daily::format_date(month_).substr(0, 7));
  out.number("days", days_);
  out.number("solved", solved_);
}

void CalendarDay::set(Object& self, const daily::Date& date, const DayMark& mark, bool today) {
  date_ = date;
  mark_ = mark;
  today_ = today;
  self.image_speed = 0;
  // Today wins over solved: a solved today still gets image 2, and only its stars show the solve.
  self.image_index = today ? 2 : mark.solved() ? 1 : 0;
}

void CalendarDay::on_pointer_released(Object& self) {
  Runtime& rt = self.runtime();
  rt.play_sound(kClick);
  // Today's board is the ranked one; a past day's play is the player's own.
  if (today_) {
    play_.showing_yesterday = false;
    rt.goto_screen(kDailyScreen);
    return;
  }
  play_.chosen_past_day = date_;
  rt.goto_screen(kPastDayScreen);
}

void CalendarDay::on_draw(Object& self, Canvas& canvas) {
  canvas.draw_self(self);
  canvas.set_font("font1");
  canvas.draw_text(self.x, self.y - 30, std::to_string(date_.day));
  if (mark_.solved()) draw_rating(canvas, mark_.stars(), self.x, self.y + 22, 20, 0.4);
  use_label_style(canvas, self.runtime());
}

std::string CalendarDay::focus_words() const {
  const std::string date = std::string(kMonths[date_.month - 1]) + " " + std::to_string(date_.day);
  std::string mark = "not solved";
  // A day solved both on its date and later reads as plain "solved", since on_the_day is tested
  // first.
  if (mark_.on_the_day > 0)
    mark = "solved, " + stars_words(mark_.stars());
  else if (mark_.later > 0)
    mark = "solved later, " + stars_words(mark_.stars());
  return date + (today_ ? ", today, " : ", ") + mark;
}

void CalendarDay::describe(FieldSink& out) const {
  out.text("date", daily::format_date(date_));
  out.number("stars", mark_.stars());
  out.number("on_the_day", mark_.on_the_day);
  out.number("later", mark_.later);
  out.number("today", today_);
}

namespace {

// Holds only the step and looks the calendar up at each press, so it needs no pointer to it and
// may be created before it.
class MonthTurn : public Behaviour {
 public:
  explicit MonthTurn(int months) : months_(months) {}
  void on_pointer_released(Object& self) override {
    Runtime& rt = self.runtime();
    const Object* c = rt.first(kCalendarKind);
    CalendarMonth* month = c ? c->as<CalendarMonth>() : nullptr;
    // The turn happens inside this condition. The refusal sound covers both a missing calendar and
    // a month outside the range.
    rt.play_sound(month && month->turn(rt, months_) ? kClick : kRefused);
  }
  std::string focus_words() const override { return months_ < 0 ? "Earlier month" : "Later month"; }

 private:
  int months_;
};

}  // namespace

std::unique_ptr<Behaviour> make_month_turn(int months) { return std::make_unique<MonthTurn>(months); }

}  // namespace zv
