// The pure board model: which block each slide letter moves, illegal
// slides, the goal test and the assignment lower bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "model/board.h"
#include "model/prng.h"

namespace zv {
namespace {

Board board_of(int cols, const std::string& letters) {
  return Board::from_grid(LetterGrid{cols, static_cast<int>(letters.size()) / cols, letters});
}
GoalPattern goal_of(int cols, const std::string& letters) {
  return GoalPattern::from_grid(LetterGrid{cols, static_cast<int>(letters.size()) / cols, letters});
}

TEST(Board, EachSlideMovesTheBlockOnTheFarSideIntoTheEmptyCell) {
  // Y above, G left, o centre, R right, P below.
  const Board start = board_of(3, ".Y.GoR.P.");
  struct Case {
    Move move;
    std::string after;
  };
  const Case cases[] = {
      {Move::Left, ".Y.GRo.P."},    // the block right of the empty cell moves left
      {Move::Right, ".Y.oGR.P."},
      {Move::Up, ".Y.GPR.o."},      // the block below moves up
      {Move::Down, ".o.GYR.P."},
  };
  for (const Case& c : cases) {
    std::optional<Board> next = start.apply(c.move);
    ASSERT_TRUE(next) << move_letter(c.move);
    EXPECT_EQ(next->to_grid().letters, c.after) << move_letter(c.move);
    EXPECT_EQ(next->apply(opposite(c.move)), start) << "a slide and its opposite cancel";
  }
}

TEST(Board, RefusesSlidesFromOutsideTheBoardOrTheRectangle) {
  const Board corner = board_of(2, "oBB.");   // empty top-left, (1,1) is no cell
  EXPECT_FALSE(corner.apply(Move::Right));    // nothing left of the empty cell
  EXPECT_FALSE(corner.apply(Move::Down));     // nothing above
  ASSERT_TRUE(corner.apply(Move::Up));
  EXPECT_FALSE(corner.apply(Move::Up)->apply(Move::Left));   // the right neighbour is no cell
  EXPECT_FALSE(Board().apply(Move::Left));
  EXPECT_EQ(corner.apply_all("UD"), corner);
  EXPECT_FALSE(corner.apply_all("UX"));
  EXPECT_FALSE(corner.apply_all("R"));
}

TEST(Board, MoveLettersReadBack) {
  for (Move m : kMoves) EXPECT_EQ(move_from_letter(move_letter(m)), m);
  EXPECT_EQ(std::string() + move_letter(Move::Left) + move_letter(Move::Right) + move_letter(Move::Up) +
                move_letter(Move::Down),
            "LRUD");
  EXPECT_FALSE(move_from_letter('l'));
}

TEST(Board, GoalNeedsTheRightColourOnEveryEntry) {
  const GoalPattern goal = goal_of(3, "B.R......");
  EXPECT_EQ(goal.entry_count(), 2);
  EXPECT_TRUE(goal_met(board_of(3, "BYRGPBoYY"), goal));   // other blocks do not matter
  EXPECT_FALSE(goal_met(board_of(3, "BRYGPBoYY"), goal));
  EXPECT_FALSE(goal_met(board_of(3, "oYRGPBBYY"), goal));  // the empty cell meets no entry
  EXPECT_TRUE(goal_met(board_of(3, "oYRGPBBYY"), goal_of(3, ".........")));
}

TEST(Board, LowerBoundIsTheCheapestAssignmentOfEachColour) {
  // Two blues must reach the two top corners: one step for the near
  // corner, three for the far one.
  const GoalPattern goal = goal_of(4, "B..B........");
  EXPECT_EQ(assignment_lower_bound(board_of(4, "....BB...o.."), goal), 1 + 3);
  EXPECT_EQ(assignment_lower_bound(board_of(4, "B..B.....o.."), goal), 0);
  EXPECT_EQ(assignment_lower_bound(board_of(4, "B........o.."), goal), -1);   // one blue too few
  // A yellow entry adds its own colour's cost; extra blues pick the cheapest.
  EXPECT_EQ(assignment_lower_bound(board_of(4, "...B.B.YB.o."), goal_of(4, "B..B......Y.")), 2 + 0 + 2);
}

TEST(Board, AssignmentMatchesBruteForceOnRandomCosts) {
  levels::Prng rng(7);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(rng.below(5)), m = n + static_cast<int>(rng.below(3));
    std::vector<int> cost(static_cast<std::size_t>(n * m));
    for (int& c : cost) c = static_cast<int>(rng.below(10));
    std::vector<int> columns(static_cast<std::size_t>(m));
    std::iota(columns.begin(), columns.end(), 0);
    int best = 1 << 30;
    do {   // every ordering of the columns; the first n go to the rows
      int total = 0;
      for (int i = 0; i < n; ++i) total += cost[static_cast<std::size_t>(i * m + columns[static_cast<std::size_t>(i)])];
      best = std::min(best, total);
    } while (std::next_permutation(columns.begin(), columns.end()));
    std::vector<int> chosen(static_cast<std::size_t>(n));
    EXPECT_EQ(min_cost_assignment(cost, n, m, chosen), best);
    int total = 0;
    for (int i = 0; i < n; ++i) total += cost[static_cast<std::size_t>(i * m + chosen[static_cast<std::size_t>(i)])];
    EXPECT_EQ(total, best);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(std::adjacent_find(chosen.begin(), chosen.end()), chosen.end()) << "each column once";
  }
  EXPECT_EQ(min_cost_assignment(std::vector<int>{1, 2}, 2, 1), -1);
}

}  // namespace
}  // namespace zv
