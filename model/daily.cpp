/*
 * Turns a calendar date into a puzzle, and converts dates to and from day numbers and text.
 * make_puzzle() uses the weekday to choose generator parameters and a minimum par, then seeds,
 * generates and solves one attempt after another until a par is proven and long enough. Its seeds
 * rest on day_number(), so the calendar arithmetic is part of the result. Changing the tables, the
 * mixing or the attempt limit can change which puzzle a date yields.
 */
#include "model/daily.h"

#include <array>
#include <string>

#include "model/generator.h"
#include "model/solver.h"

namespace zv::daily {

namespace {

// The generator's parameters by weekday, Monday first: boards and scrambles
// grow through the week. Every board fits the screen area of a level.
constexpr std::array<std::string_view, 7> kWeekdayParams = {
    "shape=rect cols=3 rows=3 counts=2,1,1,0,0 scramble=6",
    "shape=rect cols=4 rows=3 counts=3,1,1,0,0 scramble=8",
    "shape=L cols=4 rows=4 cut=1x1 counts=3,2,1,1,0 scramble=10",
    "shape=rect cols=4 rows=4 counts=3,2,2,1,0 scramble=12",
    "shape=T cols=5 rows=4 cut=1x1 counts=3,2,2,2,1 scramble=14",
    "shape=plus cols=5 rows=5 cut=1x1 counts=4,3,3,2,2 scramble=18",
    "shape=rect cols=6 rows=5 counts=5,4,3,3,3 scramble=26",
};

// The shortest par each weekday takes; a shorter board is tried again.
constexpr std::array<int, 7> kWeekdayMinPar = {3, 4, 6, 8, 10, 12, 16};

constexpr std::array<std::string_view, 7> kWeekdayNames = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                           "Friday", "Saturday", "Sunday"};

// Tries per date before settling for a par the solver could not prove.
constexpr int kAttempts = 16;
// Solver work per try; a budget in expansions keeps every machine alike.
constexpr std::uint64_t kExpansions = 1'500'000;

// Every step can be undone, so different inputs never share an output, while neighbouring inputs
// land far apart.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The table counts from 0, so m must already lie in 1..12.
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

namespace {

// printf's "%0*d": at least `width` characters, the sign counted, zeros after it.
std::string zero_padded(int value, int width) {
  // Widens before negating, because the smallest int has no positive counterpart in int.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  const int sign = value < 0 ? 1 : 0;
  // The test also keeps the unsigned subtraction from wrapping. For -5 at width 4 it inserts two
  // zeros, giving -005.
  if (static_cast<int>(digits.size()) + sign < width) digits.insert(0, width - sign - digits.size(), '0');
  return (sign ? "-" : "") + digits;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](std::size_t at, std::size_t len, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      // Accepts digits alone, so signs and spaces fail at any position.
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  Date d;
  if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return std::nullopt;
  // The month is tested before days_in_month() uses it as an index; the order of these conditions
  // matters.
  if (d.year < 2000 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > days_in_month(d.year, d.month))
    return std::nullopt;
  return d;
}

std::string format_date(const Date& d) {
  return zero_padded(d.year, 4) + "-" + zero_padded(d.month, 2) + "-" + zero_padded(d.day, 2);
}

// Days from and to the civil calendar, counting eras of 400 years.
std::int64_t day_number(const Date& d) {
  // Years are counted from March, which puts the leap day at the end of the year, where it shifts
  // no later month.
  const std::int64_t y = d.year - (d.month <= 2);
  // Division truncates toward zero; subtracting 399 first makes negative years round down.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 31 for
  // April, 306 for January.
  const std::int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. 1970-01-01 comes to 4 * 146097 + 135080 = 719468, so the
  // last term makes it day 0.
  return era * 146097 + doe - 719468;
}

Date date_of_day(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes 145999
  // and so year 399, not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the previous March-based year, so they get one year back.
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

Date utc_date(std::int64_t unix_seconds) {
  // Rounds down before 1970 as well: second -1 falls on day -1, 1969-12-31.
  const std::int64_t day = unix_seconds >= 0 ? unix_seconds / 86400 : (unix_seconds - 86399) / 86400;
  return date_of_day(day);
}

int weekday(const Date& date) {
  // 1970-01-01 was a Thursday (3 counting from Monday).
  const std::int64_t w = (day_number(date) + 3) % 7;
  // The remainder keeps the sign of the day number: day -4 gives -1, which becomes 6, Sunday.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

std::string_view weekday_name(const Date& date) { return kWeekdayNames[static_cast<std::size_t>(weekday(date))]; }

Puzzle make_puzzle(const Date& date) {
  using namespace zv::levels;
  Puzzle best;
  best.date = date;
  best.params = std::string(kWeekdayParams[static_cast<std::size_t>(weekday(date))]);
  // Dereferenced without a test, so each entry of kWeekdayParams has to parse.
  const LevelParams params = *parse_params(best.params).params;
  const int min_par = kWeekdayMinPar[static_cast<std::size_t>(weekday(date))];
  SolveLimits limits;
  limits.max_expansions = kExpansions;
  limits.max_seconds = 0;
  bool have = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Attempts stay below 131, so no two pairs of date and attempt reach mix() with the same
    // value.
    const std::uint64_t seed = mix(static_cast<std::uint64_t>(day_number(date)) * 131 + static_cast<std::uint64_t>(attempt));
    GenerateResult made = generate(params, seed);
    if (!made.level) continue;
    const SolveResult solved = solve(made.level->board, made.level->goal, limits, made.level->unscramble);
    if (!solved.solved || solved.moves.empty()) continue;
    const bool fits = solved.optimal && static_cast<int>(solved.moves.size()) >= min_par;
    // The first solved attempt is kept as a fallback, and only a fitting one replaces it. On a
    // Monday, pars of 2, 2 and a proven 4 keep the first, skip the second and end with the third.
    if (have && !fits) continue;
    best.seed = seed;
    best.origin_x = made.level->origin_x;
    best.origin_y = made.level->origin_y;
    best.board = made.level->board;
    best.goal = made.level->goal;
    best.par = static_cast<int>(solved.moves.size());
    best.solution = solved.moves;
    best.proven = solved.optimal;
    have = true;
    if (fits) break;
  }
  // If no attempt was solved, only the date and parameters are set and par stays 0.
  return best;
}

std::string format_puzzle(const Puzzle& p) {
  std::string out = "date " + format_date(p.date) + " " + std::string(weekday_name(p.date)) + "\n";
  out += "seed " + std::to_string(p.seed) + "\n";
  out += "params " + p.params + "\n";
  out += "origin " + std::to_string(p.origin_x) + "," + std::to_string(p.origin_y) + "\n";
  out += "par " + std::to_string(p.par) + "\n";
  const LetterGrid board = p.board.to_grid();
  for (int r = 0; r < board.rows; ++r) {
    out += board.letters.substr(static_cast<std::size_t>(r * board.cols), static_cast<std::size_t>(board.cols)) + " ";
    for (int c = 0; c < p.goal.cols; ++c) {
      // r runs over the board's rows, so the goal must cover the same rectangle; generate() builds
      // both with one size.
      const auto& e = p.goal.entries[static_cast<std::size_t>(r * p.goal.cols + c)];
      out += e ? colour_letter(*e) : kNoCellLetter;
    }
    out += "\n";
  }
  return out;
}

}  // namespace zv::daily
