/*
 * Keeps the list of made and shared levels in an ini file, with the level's code as the section
 * name. The public functions open the runtime's one IniFile, work on it and close it, and the
 * helpers expect it to be open already. entries() turns sections into a list sorted newest first,
 * and ensure() relies on that order to number a new entry and to drop the oldest.
 */
#include "maker/my_levels.h"

#include <algorithm>

#include "game/records.h"
#include "model/board.h"

namespace zv {

namespace {

// Whether the slides take the level's board to its goal.
bool solves(const CodeLevel& level, const std::string& slides) {
  const std::optional<Board> end = Board::from_grid(level.board).apply_all(slides);
  return end && goal_met(*end, GoalPattern::from_grid(level.goal));
}

std::vector<MyLevel> entries(const IniFile& ini) {
  std::vector<MyLevel> out;
  for (const std::string& code : ini.sections()) {
    const CodeRead read = decode_level_code(code);
    // A section counts when its name decodes and encodes back to the same text, so a level has one
    // spelling in the list.
    if (!read.level || encode_level_code(*read.level) != code) continue;
    MyLevel l;
    l.code = code;
    l.level = *read.level;
    l.solution = ini.read_text(code, "solution", "");
    // A stored solution that does not reach the goal is dropped, but the entry and its bests stay.
    if (!solves(l.level, l.solution)) l.solution.clear();
    l.made_here = ini.read_number(code, "made", 0) != 0;
    l.added = recorded(ini, code, "added").value_or(0);
    const auto time = recorded(ini, code, "time");
    const auto moves = recorded(ini, code, "moves");
    // The flag alone is not enough: without a time and at least one move the entry reads as
    // unsolved.
    l.solved = ini.read_number(code, "solved", 0) != 0 && time && moves && *moves >= 1;
    if (l.solved) {
      l.best_time = *time;
      l.fewest_moves = static_cast<int>(*moves);
      const double stars = recorded(ini, code, "stars").value_or(0);
      l.best_stars = stars <= 3 ? static_cast<int>(stars) : 0;
    }
    out.push_back(std::move(l));
  }
  std::stable_sort(out.begin(), out.end(), [](const MyLevel& a, const MyLevel& b) { return a.added > b.added; });
  return out;
}

// The entry of the code in the open file, added when missing.
void ensure(IniFile& ini, const std::string& code, const std::string& solution) {
  std::vector<MyLevel> all = entries(ini);
  const bool known = std::any_of(all.begin(), all.end(), [&](const MyLevel& l) { return l.code == code; });
  if (!known) {
    // Entries are numbered by a counter, not a clock: after a newest of 7 comes 8, and an empty
    // list starts at 1.
    const double newest = all.empty() ? 0 : all.front().added;
    ini.write_number(code, "added", newest + 1);
    // The oldest go once the list is full.
    for (std::size_t i = kMostMyLevels - 1; i < all.size(); ++i) ini.remove_section(all[i].code);
  }
  if (!solution.empty() && ini.read_text(code, "solution", "") != solution) ini.write_text(code, "solution", solution);
}

}  // namespace

std::vector<MyLevel> read_my_levels(Runtime& runtime) {
  IniFile& ini = runtime.ini();
  if (!ini.exists(kMyLevelsFile)) return {};
  ini.open(kMyLevelsFile);
  std::vector<MyLevel> out = entries(ini);
  ini.close();
  return out;
}

void add_my_level(Runtime& runtime, const std::string& code, const std::string& solution, bool made_here) {
  IniFile& ini = runtime.ini();
  ini.open(kMyLevelsFile);
  ensure(ini, code, solution);
  // The mark is set but not cleared here, so adding the same level later from a code leaves it as
  // made here.
  if (made_here && ini.read_number(code, "made", 0) == 0) ini.write_number(code, "made", 1);
  ini.close();
}

void note_my_level_solved(Runtime& runtime, const std::string& code, const std::string& solution, double seconds,
                          int moves, int stars) {
  IniFile& ini = runtime.ini();
  ini.open(kMyLevelsFile);
  ensure(ini, code, solution);
  const auto time = recorded(ini, code, "time");
  const auto fewest = recorded(ini, code, "moves");
  // Worked out before the flag is written, and by the same test as in entries(). An entry with
  // missing values counts as unsolved, so this play replaces its bests.
  const bool solved = ini.read_number(code, "solved", 0) != 0 && time && fewest && *fewest >= 1;
  ini.write_number(code, "solved", 1);
  // Time, moves and stars are kept apart: 5 moves in 20 seconds followed by 6 moves in 12 leaves 5
  // moves and 12 seconds. Testing solved first also keeps an empty time or fewest from being read.
  if (!solved || seconds < *time) ini.write_number(code, "time", seconds);
  if (!solved || moves < *fewest) ini.write_number(code, "moves", moves);
  if (!solved || stars > recorded(ini, code, "stars").value_or(0)) ini.write_number(code, "stars", stars);
  ini.close();
}

}  // namespace zv
