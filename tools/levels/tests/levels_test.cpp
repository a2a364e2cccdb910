// The 45 committed level files: each keeps the rules of the game's levels
// (colour counts per level, lattice, screen area, one empty cell, a fair
// start), its recorded solution reaches the goal on the board model,
// solutions grow longer and less direct from one group of five levels to the
// next, and levels 2-45 each draw a picture with a name of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <tuple>

#include "model/board.h"
#include "model/level_file.h"
#include "tools/levels/report.h"

namespace zv {
namespace {

// Goal entries per colour (blue, yellow, red, purple, green), levels 1..45.
constexpr std::array<std::array<int, 5>, 45> kGoalCounts = {{
    {3, 1, 1, 0, 0}, {4, 0, 1, 0, 0}, {3, 3, 0, 2, 0}, {3, 1, 1, 0, 0}, {9, 1, 1, 0, 0},
    {4, 1, 1, 1, 1}, {4, 4, 4, 3, 0}, {3, 3, 2, 2, 3}, {12, 3, 0, 0, 4}, {3, 2, 2, 2, 2},
    {4, 4, 4, 3, 4}, {5, 4, 5, 3, 0}, {3, 3, 3, 3, 7}, {3, 3, 3, 0, 15}, {4, 5, 5, 5, 5},
    {0, 12, 8, 0, 4}, {4, 4, 4, 3, 4}, {8, 2, 4, 7, 2}, {4, 8, 8, 0, 4}, {9, 5, 5, 5, 5},
    {6, 2, 4, 0, 5}, {2, 3, 4, 4, 4}, {4, 4, 4, 4, 3}, {4, 4, 4, 0, 4}, {4, 6, 4, 2, 1},
    {2, 4, 5, 2, 5}, {4, 2, 2, 2, 7}, {4, 5, 4, 2, 2}, {3, 3, 6, 3, 2}, {5, 2, 4, 5, 5},
    {4, 3, 4, 3, 4}, {4, 6, 5, 0, 2}, {14, 3, 4, 2, 2}, {4, 4, 4, 3, 6}, {4, 11, 12, 0, 4},
    {0, 2, 2, 0, 11}, {2, 15, 2, 0, 2}, {2, 13, 2, 2, 2}, {4, 4, 5, 5, 4}, {2, 10, 3, 10, 2},
    {0, 11, 2, 10, 2}, {0, 11, 2, 5, 2}, {1, 8, 1, 9, 1}, {2, 10, 2, 9, 2}, {7, 7, 5, 5, 3},
}};

// Upper limit, in slides, for each recorded solution.
constexpr int kLongestSolution = 90;   // still playable on a phone

// A file that fails to load is reported and left out, which moves the later levels one place
// forward. EXPECT is used because gtest's ASSERT macros need a function returning void.
std::vector<LevelFile> load_all() {
  std::vector<LevelFile> levels;
  for (int n = 1; n <= 45; ++n) {
    char path[512];
    // %02d pads the number to two digits, so level 7 is read from level07.txt.
    std::snprintf(path, sizeof path, "%s/levels/level%02d.txt", ZV_ASSET_DIR, n);
    LevelParse parsed = load_level_file(path);
    EXPECT_TRUE(parsed.level) << parsed.error;
    if (parsed.level) levels.push_back(*parsed.level);
  }
  return levels;
}

// The files are read once, on first use, and the tests share the same constant list.
const std::vector<LevelFile>& levels() {
  static const std::vector<LevelFile> all = load_all();
  return all;
}

// Other tests look levels up by position, so this one pins down that index n - 1 holds level n.
// The size is asserted first because the loop indexes without a bounds check.
TEST(Levels, AllFortyFiveLoadInOrder) {
  ASSERT_EQ(levels().size(), 45u);
  for (int n = 1; n <= 45; ++n) EXPECT_EQ(levels()[static_cast<std::size_t>(n - 1)].number, n);
}

// Both the counts and the rows of kGoalCounts are indexed by Colour's value, and the row is chosen
// by level number. Comparing whole arrays also catches entries of a colour that should be absent.
TEST(Levels, GoalsHaveTheColourCountsOfTheirLevel) {
  for (const LevelFile& level : levels()) {
    std::array<int, 5> counts{};
    for (const PlacedColour& e : level_goal(level)) ++counts[static_cast<std::size_t>(e.colour)];
    EXPECT_EQ(counts, kGoalCounts[static_cast<std::size_t>(level.number - 1)]) << "level " << level.number;
  }
}

TEST(Levels, FirstLevelIsTheWorkedExample) {
  const LevelFile& first = levels().at(0);
  std::vector<PlacedColour> goal = level_goal(first);
  std::vector<PlacedColour> example = {{Colour::Blue, 250, 200}, {Colour::Blue, 250, 300}, {Colour::Blue, 350, 300},
                                       {Colour::Red, 350, 400}, {Colour::Yellow, 350, 200}};
  // Sorting both lists with the same order makes the comparison independent of the order in which
  // level_goal lists its entries. Colour is part of the key, so the order stays defined even if
  // two entries share a point.
  auto order = [](const PlacedColour& a, const PlacedColour& b) {
    return std::tie(a.x, a.y, a.colour) < std::tie(b.x, b.y, b.colour);
  };
  std::sort(goal.begin(), goal.end(), order);
  std::sort(example.begin(), example.end(), order);
  EXPECT_EQ(goal, example);
  EXPECT_GE(first.solution.size(), 3u);
  EXPECT_LE(first.solution.size(), 5u);
}

// Blocks, the marker and goal entries go into one list because they must share one lattice with a
// spacing of 100.
TEST(Levels, EverythingStandsOnTheLatticeInsideTheScreenArea) {
  for (const LevelFile& level : levels()) {
    std::vector<ScreenPoint> points;
    for (const PlacedColour& b : level_blocks(level)) points.push_back({b.x, b.y});
    points.push_back(level_marker(level));
    for (const PlacedColour& e : level_goal(level)) points.push_back({e.x, e.y});
    // The first point sets the offset for the whole level: 250,200 gives 50 and 0, so every other
    // x must end in 50 and every other y in 00.
    const int lx = points[0].x % 100, ly = points[0].y % 100;
    EXPECT_TRUE(lx == 0 || lx == 50) << "level " << level.number;
    EXPECT_TRUE(ly == 0 || ly == 50) << "level " << level.number;
    for (const ScreenPoint& p : points) {
      EXPECT_EQ(p.x % 100, lx) << "level " << level.number;
      EXPECT_EQ(p.y % 100, ly) << "level " << level.number;
      // With an offset of 50 these limits leave room for six columns, x = 50 to 550, and seven
      // rows, y = 150 to 750; with an offset of 0 one fewer of each.
      EXPECT_TRUE(p.x >= 50 && p.x <= 550 && p.y >= 150 && p.y <= 750)
          << "level " << level.number << " at " << p.x << "," << p.y;
    }
  }
}

// Checks the start position: one marker, no shared cells, enough blocks of each colour, and a goal
// that is not already met.
TEST(Levels, BoardsAreFairAtTheStart) {
  int shaped = 0;
  for (const LevelFile& level : levels()) {
    const std::vector<PlacedColour> blocks = level_blocks(level);
    EXPECT_EQ(std::count(level.board.letters.begin(), level.board.letters.end(), kMarkerLetter), 1)
        << "level " << level.number;
    // Equal positions collapse in the set, so it ends up smaller than the number of blocks plus
    // the marker when two things share a cell.
    std::set<std::pair<int, int>> cells;
    for (const PlacedColour& b : blocks) cells.insert({b.x, b.y});
    cells.insert({level_marker(level).x, level_marker(level).y});
    EXPECT_EQ(cells.size(), blocks.size() + 1) << "level " << level.number << ": two things on one cell";
    std::array<int, 5> have{};
    for (const PlacedColour& b : blocks) ++have[static_cast<std::size_t>(b.colour)];
    // Spare blocks of a colour are fine, too few are not: a goal with 4 blue entries cannot be
    // filled from 3 blue blocks.
    for (int k = 0; k < kColourCount; ++k)
      EXPECT_GE(have[static_cast<std::size_t>(k)], kGoalCounts[static_cast<std::size_t>(level.number - 1)][static_cast<std::size_t>(k)])
          << "level " << level.number << " colour " << colour_letter(static_cast<Colour>(k));
    EXPECT_FALSE(goal_met(Board::from_grid(level.board), GoalPattern::from_grid(level.goal)))
        << "level " << level.number << " is solved before the first slide";
    // A single missing cell inside the frame is enough to count a board as shaped.
    if (level.board.letters.find(kNoCellLetter) != std::string::npos) ++shaped;
  }
  EXPECT_GE(shaped, 20) << "most boards should not be plain rectangles";
}

TEST(Levels, RecordedSolutionsReachTheGoal) {
  for (const LevelFile& level : levels()) {
    const GoalPattern goal = GoalPattern::from_grid(level.goal);
    const Board start = Board::from_grid(level.board);
    // apply_all gives no board when a slide is illegal. The assertion must come before the
    // dereference of end, and it stops the test at the first such level.
    std::optional<Board> end = start.apply_all(level.solution);
    ASSERT_TRUE(end) << "level " << level.number << ": an illegal slide";
    EXPECT_TRUE(goal_met(*end, goal)) << "level " << level.number;
    EXPECT_LE(static_cast<int>(level.solution.size()), kLongestSolution) << "level " << level.number;
    // Together with the next check this orders three numbers: assignment bound, recorded lower
    // bound, solution length. For example 27, 31, 31 passes, while a recorded bound of 26 or 32
    // would fail.
    EXPECT_LE(level.lower_bound, static_cast<int>(level.solution.size())) << "level " << level.number;
    EXPECT_GE(level.lower_bound, assignment_lower_bound(start, goal)) << "level " << level.number;
  }
}

// previous and previous_detour carry the last group's medians into the next round. The detour
// starts at -1 so that a first group with a median detour of 0 still counts as a rise.
TEST(Levels, EachGroupOfFiveIsHarderThanTheOneBefore) {
  // Harder by length (the median rises, and from group 7 on no level is
  // shorter than the median of the group before) and by what the player
  // must see beyond sending each block straight home (the median detour rises).
  double previous = 0, previous_detour = -1;
  for (int group = 0; group < 9; ++group) {
    const int first = group * 5 + 1;
    const double median = levels::group_median(levels(), first);
    const double detour = levels::group_detour_median(levels(), first);
    // The comparison is strict, so a group that only equals the one before fails.
    EXPECT_GT(median, previous) << "levels " << first << "-" << first + 4;
    EXPECT_GT(detour, previous_detour) << "levels " << first << "-" << first + 4;
    // group counts from 0, so 6 is the seventh group, levels 31 to 35. previous must still hold
    // the median of the group before, which is why it is updated only after this block.
    if (group >= 6) {
      for (int k = 0; k < 5; ++k)
        EXPECT_GE(static_cast<double>(levels().at(static_cast<std::size_t>(first - 1 + k)).solution.size()), previous)
            << "level " << first + k;
    }
    previous = median;
    previous_detour = detour;
  }
}

// Level 1 must have an empty name and is skipped in the loop, where an empty name is a failure.
TEST(Levels, EveryLevelButTheWorkedExampleDrawsANamedPicture) {
  EXPECT_EQ(levels().at(0).picture, "");
  std::set<std::string> names;
  for (const LevelFile& level : levels()) {
    if (level.number == 1) continue;
    EXPECT_FALSE(level.picture.empty()) << "level " << level.number;
    // insert reports false in second when the name is already in the set, so the later of two
    // levels with the same name is the one reported.
    EXPECT_TRUE(names.insert(level.picture).second) << "level " << level.number << ": " << level.picture << " again";
  }
}

}  // namespace
}  // namespace zv
