/*
 * Stores the stars of solved days and the streak in daily.ini, and reads them back as a map in day
 * order. Solving a day only ever raises its stars, and the streak is carried forward from its
 * stored last day instead of being counted anew. When no last day is stored, read_streak counts
 * the run from the marks. The functions share the runtime's one INI object, so each closes it
 * before another opens it.
 */
#include "daily/habit_record.h"

#include <algorithm>

#include "daily/daily_record.h"

namespace zv {

namespace {

constexpr const char* kOnTheDay = "days";
constexpr const char* kLater = "later";
constexpr const char* kStreak = "streak";

int stars_in(const IniFile& ini, const std::string& section, const std::string& key) {
  const double v = ini.read_number(section, key, 0);
  // The range is tested on the double, so a huge value never reaches the cast; 2.7 gives 2, while
  // 3.5 gives 0.
  return v >= 1 && v <= 3 ? static_cast<int>(v) : 0;   // a damaged value is no mark
}

// Each key of `section` that is a date, with its stars.
template <typename Fn>
void each_marked(const IniFile& ini, const char* section, Fn fn) {
  for (const std::string& key : ini.keys(section))
    if (std::optional<daily::Date> d = daily::parse_date(key); d)
      if (const int stars = stars_in(ini, section, key)) fn(*d, stars);
}

std::optional<std::int64_t> day_of(const std::string& text) {
  const std::optional<daily::Date> d = daily::parse_date(text);
  if (!d) return std::nullopt;
  return daily::day_number(*d);
}

void put_stars(IniFile& ini, const char* section, const daily::Date& date, int stars) {
  const std::string key = daily::format_date(date);
  // A weaker replay changes nothing: with 2 stored, 1 is ignored and 3 is written. A damaged value
  // reads as 0 and is replaced.
  if (stars > stars_in(ini, section, key)) ini.write_number(section, key, stars);
}

}  // namespace

Streak streak_of(const DayMarks& marks) {
  Streak s;
  for (const auto& [day, mark] : marks) {
    if (mark.on_the_day == 0) continue;
    // The map runs in ascending day order, which this comparison needs. Days 10, 11 and 13 give
    // runs of 1, 2 and 1, so best is 2 and last is 13.
    s.current = s.last == day - 1 ? s.current + 1 : 1;
    s.best = std::max(s.best, s.current);
    s.last = day;
  }
  return s;
}

void note_solved_on_the_day(Runtime& runtime, const daily::Date& date, int stars) {
  IniFile& ini = runtime.ini();
  ini.open(kDailyFile);
  put_stars(ini, kOnTheDay, date, stars);
  const std::int64_t day = daily::day_number(date);
  const std::optional<std::int64_t> last = day_of(ini.read_text(kStreak, "last", ""));
  int current = static_cast<int>(std::max(0.0, ini.read_number(kStreak, "current", 0)));
  const int best = static_cast<int>(std::max(0.0, ini.read_number(kStreak, "best", 0)));
  // A clock set back to a day before the last one solved changes nothing.
  if (!last || *last < day) {
    // With last 10 and current 4, day 11 gives 5, while day 13 starts again at 1. Day 10 solved
    // again does not get here, so it is not counted twice.
    current = last && *last == day - 1 ? current + 1 : 1;
    ini.write_number(kStreak, "current", current);
    ini.write_number(kStreak, "best", std::max(best, current));
    ini.write_text(kStreak, "last", daily::format_date(date));
  }
  ini.close();
}

void note_solved_later(Runtime& runtime, const daily::Date& date, int stars) {
  IniFile& ini = runtime.ini();
  ini.open(kDailyFile);
  put_stars(ini, kLater, date, stars);
  ini.close();
}

DayMarks read_day_marks(Runtime& runtime, const StarsOf& stars_of) {
  DayMarks out;
  IniFile& ini = runtime.ini();
  if (!ini.exists(kDailyFile)) return out;
  ini.open(kDailyFile);
  each_marked(ini, kOnTheDay, [&](const daily::Date& d, int stars) { out[daily::day_number(d)].on_the_day = stars; });
  each_marked(ini, kLater, [&](const daily::Date& d, int stars) { out[daily::day_number(d)].later = stars; });
  // A result of the day kept before its mark was.
  for (const std::string& section : ini.sections()) {
    const std::optional<daily::Date> d = daily::parse_date(section);
    // Sections not named by a date, such as the streak's, get 0 moves and are skipped before the
    // map gains an entry.
    const double moves = d ? ini.read_number(section, "moves", 0) : 0;
    if (moves < 1) continue;
    DayMark& mark = out[daily::day_number(*d)];
    // This pass comes last because it only fills days that [days] left at 0. A kept result means
    // the day was solved, so it gets at least 1 star. stars_of runs while daily.ini is open and
    // must not open or close it.
    if (mark.on_the_day == 0) mark.on_the_day = std::clamp(stars_of(*d, static_cast<int>(moves)), 1, 3);
  }
  ini.close();
  return out;
}

Streak read_streak(Runtime& runtime) {
  IniFile& ini = runtime.ini();
  if (!ini.exists(kDailyFile)) return {};
  ini.open(kDailyFile);
  const std::optional<std::int64_t> last = day_of(ini.read_text(kStreak, "last", ""));
  Streak s;
  if (last) {
    s.last = *last;
    s.current = static_cast<int>(std::max(0.0, ini.read_number(kStreak, "current", 0)));
    s.best = std::max(s.current, static_cast<int>(std::max(0.0, ini.read_number(kStreak, "best", 0))));
  }
  ini.close();
  // The file has to be closed by now, since read_day_marks opens it again.
  if (last) return s;
  // Days kept before the streak was: the run their results make.
  return streak_of(read_day_marks(runtime, [](const daily::Date&, int) { return 1; }));
}

void write_habits(Runtime& runtime, const DayMarks& marks, const Streak& streak) {
  IniFile& ini = runtime.ini();
  ini.open(kDailyFile);
  // Removing the sections first drops days that the new marks lack. The dated results are sections
  // of their own and stay.
  ini.remove_section(kOnTheDay);
  ini.remove_section(kLater);
  ini.remove_section(kStreak);
  for (const auto& [day, mark] : marks) {
    const std::string key = daily::format_date(daily::date_of_day(day));
    if (mark.on_the_day) ini.write_number(kOnTheDay, key, mark.on_the_day);
    if (mark.later) ini.write_number(kLater, key, mark.later);
  }
  // Without a last day no streak section is written, and read_streak then counts from the days.
  if (streak.last >= 0) {
    ini.write_number(kStreak, "current", streak.current);
    ini.write_number(kStreak, "best", streak.best);
    ini.write_text(kStreak, "last", daily::format_date(daily::date_of_day(streak.last)));
  }
  ini.close();
}

}  // namespace zv
