#pragma once
// The days the player solved and the run of days in a row, in daily.ini
// beside the day's results (sections of their own, kept for good): [days]
// holds the stars of each day whose own board was solved on that day (the
// ranked play), [later] those of past days played from the calendar, and
// [streak] the current and best run of consecutive UTC days solved on the
// day. Written at the goal test by the daily boards (board_screen.cpp);
// read by the ranking, calendar, statistics and transfer screens.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "model/daily.h"
#include "platform/runtime.h"

namespace zv {

struct DayMark {
  int on_the_day = 0;   // stars of the day's own play, 0 when not solved on the day
  int later = 0;        // stars of a play from the calendar, 0 for none
  bool solved() const { return on_the_day > 0 || later > 0; }
  int stars() const { return on_the_day > later ? on_the_day : later; }
  bool operator==(const DayMark&) const = default;
};

// By day number (daily::day_number).
using DayMarks = std::map<std::int64_t, DayMark>;

struct Streak {
  int current = 0;          // the run that ends on `last`
  int best = 0;
  std::int64_t last = -1;   // day number of the last day solved on the day; -1 for none
  // The run as it stands on `today`: it lasts while yesterday or today was solved.
  int current_on(std::int64_t today) const { return last == today || last == today - 1 ? current : 0; }
  bool operator==(const Streak&) const = default;
};

// Stars of a day's result kept before [days] was (a day's own result in its
// dated section, solved in `moves`).
using StarsOf = std::function<int(const daily::Date& date, int moves)>;

// The day's own board solved on the day, with `stars`: the day's mark and
// the streak (a day after the last one solved adds to the run, a gap starts
// it again, the same day counts once).
void note_solved_on_the_day(Runtime& runtime, const daily::Date& date, int stars);
// A past day's board solved from the calendar: its mark only.
void note_solved_later(Runtime& runtime, const daily::Date& date, int stars);

DayMarks read_day_marks(Runtime& runtime, const StarsOf& stars_of);
// The streak kept, or, from a file written before it was kept, the one its
// days give.
Streak read_streak(Runtime& runtime);

// Replaces the marks and the streak (a transfer code taken over).
void write_habits(Runtime& runtime, const DayMarks& marks, const Streak& streak);

// The streak the days solved on the day give (the run that ends on the last).
Streak streak_of(const DayMarks& marks);

}  // namespace zv
