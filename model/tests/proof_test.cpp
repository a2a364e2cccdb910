// The check of made levels: each verdict for a table of levels a maker could
// draw, the par it proves being the true fewest slides, and a check advanced
// a slice at a time ending exactly as one run at once.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "model/level_file.h"
#include "model/proof.h"

namespace zv {
namespace {

// Letters run row by row from the top left. In a board `o` is the empty cell and `.` a place with
// no cell, so "BoY......" is a corridor of three cells; in a goal `.` asks for nothing.
Board board_of(int cols, int rows, const std::string& letters) { return Board::from_grid(LetterGrid{cols, rows, letters}); }
GoalPattern goal_of(int cols, int rows, const std::string& letters) {
  return GoalPattern::from_grid(LetterGrid{cols, rows, letters});
}

// Fewest slides by breadth-first search on the board model itself; -1 for none.
int fewest_slides(const Board& start, const GoalPattern& goal) {
  // Serves as visited set and distance table at once. The letters alone can be the key because all
  // boards reached from one start share its shape.
  std::map<std::string, int> seen{{start.to_grid().letters, 0}};
  std::deque<Board> queue{start};
  while (!queue.empty()) {
    const Board b = queue.front();
    queue.pop_front();
    // Boards leave the queue in order of distance, so the first one that meets the goal gives the
    // minimum; a start that already meets it gives 0.
    if (goal_met(b, goal)) return seen[b.to_grid().letters];
    for (Move m : kMoves)
      if (std::optional<Board> next = b.apply(m))
        if (seen.emplace(next->to_grid().letters, seen[b.to_grid().letters] + 1).second) queue.push_back(*next);
  }
  return -1;
}

// Rows that end in `Proven` have their par and solution checked against the plain search; the
// other rows have the wording of their verdict checked.
TEST(LevelProof, VerdictsForATableOfMadeLevels) {
  const LevelFile hard = [] {
    LevelParse p = load_level_file(std::string(ZV_ASSET_DIR) + "/levels/level45.txt");
    return *p.level;
  }();
  struct Case {
    const char* what;
    Board board;
    GoalPattern goal;
    std::uint64_t budget;
    Verdict verdict;
    // Empty for `Proven` rows, whose expected text is built from the par at the end of the loop.
    std::string text;
  };
  const Case cases[] = {
      {"solvable", board_of(3, 3, "BYRPGBYRo"), goal_of(3, 3, "Y...B...R"), kProofExpansions, Verdict::Proven, ""},
      {"solvable round walls", board_of(4, 3, "BY.RG.oBPYRG"), goal_of(4, 3, "Y..........B"), kProofExpansions,
       Verdict::Proven, ""},
      {"unsolvable: a corridor keeps the order", board_of(3, 3, "BoY......"), goal_of(3, 3, "Y.B......"),
       kProofExpansions, Verdict::Unsolvable, "No slides reach the goal"},
      {"too few red blocks", board_of(3, 3, "BBRBBBBBo"), goal_of(3, 3, "RR......."), kProofExpansions,
       Verdict::TooFewBlocks, "The goal needs 2 red blocks, the board has 1"},
      {"no green at all", board_of(3, 3, "BBRBBBBBo"), goal_of(3, 3, "G........"), kProofExpansions,
       Verdict::TooFewBlocks, "The goal needs 1 green block, the board has 0"},
      {"no empty cell", board_of(3, 3, "BBRBBBBBY"), goal_of(3, 3, "R........"), kProofExpansions,
       Verdict::NoEmptyCell, "The board needs an empty cell"},
      {"no goal", board_of(3, 3, "BBRBBBBBo"), goal_of(3, 3, "........."), kProofExpansions, Verdict::NoGoal,
       "Draw the goal first"},
      {"already solved", board_of(3, 3, "BBRBBBBBo"), goal_of(3, 3, "..R......"), kProofExpansions,
       Verdict::AlreadySolved, "The board already shows the goal"},
      {"over budget: level 45 in a thousand boards", Board::from_grid(hard.board), GoalPattern::from_grid(hard.goal),
       1000, Verdict::OverBudget, "Not proven within 1000 boards"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProofResult r = prove_level(c.board, c.goal, c.budget);
    EXPECT_EQ(r.verdict, c.verdict);
    // Holds for every verdict, so a search that stops early may not overshoot its budget either.
    EXPECT_LE(r.expansions, c.budget);
    if (c.verdict != Verdict::Proven) {
      EXPECT_EQ(verdict_text(r), c.text);
      continue;
    }
    // Equal length, a legal replay and a met goal together show that the solution is real and that
    // none is shorter.
    EXPECT_EQ(r.par, fewest_slides(c.board, c.goal));
    EXPECT_EQ(static_cast<int>(r.solution.size()), r.par);
    const std::optional<Board> end = c.board.apply_all(r.solution);
    ASSERT_TRUE(end);
    EXPECT_TRUE(goal_met(*end, c.goal));
    EXPECT_EQ(verdict_text(r), "Proven: par " + std::to_string(r.par));
  }
}

TEST(LevelProof, ASliceAtATimeEndsAsAllAtOnce) {
  // Level 25 needs some 23,000 boards: every slicing ends on the same par,
  // solution and count, and no slice expands more than it was given.
  const LevelParse p = load_level_file(std::string(ZV_ASSET_DIR) + "/levels/level25.txt");
  ASSERT_TRUE(p.level);
  const Board board = Board::from_grid(p.level->board);
  const GoalPattern goal = GoalPattern::from_grid(p.level->goal);
  const ProofResult whole = prove_level(board, goal);
  ASSERT_EQ(whole.verdict, Verdict::Proven);
  // Also ties the level file to the proof: the solution stored there must itself be a shortest
  // one.
  EXPECT_EQ(whole.par, static_cast<int>(p.level->solution.size()));
  // With some 23,000 boards the loop below goes round about 23 times for slices of 997 and about 4
  // times for slices of 5,000.
  for (std::uint64_t slice : {std::uint64_t{997}, std::uint64_t{5'000}}) {
    LevelProof proof(board, goal);
    std::uint64_t before = 0;
    int slices = 0;
    // `advance` returns true once the check has ended, so the body sees unfinished states only,
    // where progress must still be below 1.
    while (!proof.advance(slice)) {
      // `expansions` is a running total; the difference from the previous round is what this one
      // slice spent.
      EXPECT_LE(proof.result().expansions - before, slice);
      EXPECT_LT(proof.progress(), 1);
      before = proof.result().expansions;
      ++slices;
    }
    // Without a real interruption the comparisons below would only set one whole run against
    // another.
    EXPECT_GT(slices, 1);
    EXPECT_EQ(proof.result().par, whole.par);
    EXPECT_EQ(proof.result().solution, whole.solution);
    // Equal totals show that stopping and resuming neither repeats nor skips an expansion.
    EXPECT_EQ(proof.result().expansions, whole.expansions);
  }
}

}  // namespace
}  // namespace zv
