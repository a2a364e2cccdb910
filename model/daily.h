#pragma once
// The puzzle of the day: a board and goal made by the level generator from a
// UTC date alone, so every player, the game and the leaderboard service get
// the same one. The weekday sets the difficulty (Monday short, Sunday long);
// the solver's proven optimum is the par. Counts, never clocks: the same
// date gives the same bytes on every machine. Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/board.h"

namespace zv::daily {

// A day of the proleptic Gregorian calendar.
struct Date {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  bool operator==(const Date&) const = default;
};

// The first puzzle of the day: the calendar of past days begins here.
inline constexpr Date kFirstDay{2026, 12, 1};

// "YYYY-MM-DD", years 2000..9999; nothing for anything else (or 2025-02-30).
std::optional<Date> parse_date(std::string_view text);
std::string format_date(const Date& date);
// Days since 1970-01-01, and back.
std::int64_t day_number(const Date& date);
Date date_of_day(std::int64_t day);
// The UTC date of a Unix time in seconds.
Date utc_date(std::int64_t unix_seconds);
// 28 … 31; `month` 1..12.
int days_in_month(int year, int month);
// 0 Monday … 6 Sunday.
int weekday(const Date& date);
std::string_view weekday_name(const Date& date);

struct Puzzle {
  Date date;
  std::uint64_t seed = 0;      // the generator's seed that made it
  std::string params;          // the generator's parameters for the weekday
  int origin_x = 0;            // screen position of cell (0, 0)
  int origin_y = 0;
  Board board;
  GoalPattern goal;
  int par = 0;                 // the fewest slides
  bool proven = false;         // the solver proved par minimal (else the shortest found)
  std::string solution;        // a solution of par slides
};

// The puzzle of the date. Deterministic; takes a few milliseconds to a
// fraction of a second (the solver proves the par).
Puzzle make_puzzle(const Date& date);

// The puzzle as text (date, seed, parameters, origin, par, board and goal;
// not the solution, which another solver may find differently), for comparing
// builds byte for byte.
std::string format_puzzle(const Puzzle& puzzle);

}  // namespace zv::daily
