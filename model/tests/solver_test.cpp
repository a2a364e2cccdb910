// The level tool's solver and generator: breadth-first and A* agree with a
// plain search over the board model on tiny boards, the lower bound never
// exceeds the optimum, budgets still give a checked solution, and a seed
// always makes the same level.

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "model/board.h"
#include "model/generator.h"
#include "model/hint.h"
#include "model/packed.h"
#include "model/shape.h"
#include "model/solver.h"

namespace zv::levels {
namespace {

// Fewest slides by breadth-first search on the pure board model itself.
int reference_optimum(const Board& start, const GoalPattern& goal) {
  // Maps each board's letters to its distance from the start. `emplace` refuses a key it already
  // holds, so the first and shortest distance stays.
  std::map<std::string, int> seen{{start.to_grid().letters, 0}};
  std::deque<Board> queue{start};
  while (!queue.empty()) {
    Board b = queue.front();
    queue.pop_front();
    const int d = seen[b.to_grid().letters];
    if (goal_met(b, goal)) return d;
    for (Move m : kMoves)
      if (std::optional<Board> next = b.apply(m))
        if (seen.emplace(next->to_grid().letters, d + 1).second) queue.push_back(*next);
  }
  // The queue runs dry only after every reachable board has been tried, so -1 means that no slides
  // lead to the goal.
  return -1;
}

// Turns a parameter line and a seed into a level; a refusal shows up in the test log with the
// parser's or generator's own message.
Generated tiny(const std::string& params, std::uint64_t seed) {
  ParamsParse p = parse_params(params);
  EXPECT_TRUE(p.params) << p.error;
  GenerateResult g = generate(*p.params, seed);
  EXPECT_TRUE(g.level) << g.error;
  return *g.level;
}

// Replays the moves on the board model, independently of the solver that found them. A failed
// ASSERT here leaves this helper only, and the calling test carries on.
void expect_solves(const Board& board, const GoalPattern& goal, const std::string& moves) {
  std::optional<Board> end = board.apply_all(moves);
  ASSERT_TRUE(end) << moves;
  EXPECT_TRUE(goal_met(*end, goal)) << moves;
}

TEST(Solver, BreadthFirstAndAStarFindTheTrueOptimumOnTinyBoards) {
  const char* shapes[] = {"shape=rect cols=3 rows=3 counts=2,1,1,0,0",
                          "shape=L cols=3 rows=3 cut=1x1 counts=2,2,0,1,0 extra=G",
                          "shape=plus cols=3 rows=3 cut=1x1 counts=1,1,1,0,0",
                          "shape=rect cols=4 rows=2 counts=1,1,1,1,1"};
  SolveLimits limits;
  for (const char* shape : shapes)
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      const Generated g = tiny(std::string(shape) + " scramble=12", seed);
      const int optimum = reference_optimum(g.board, g.goal);
      // An optimum of 0 would be a level that starts solved and -1 one without a solution; either
      // would make the comparisons below worthless.
      ASSERT_GT(optimum, 0) << shape << " seed " << seed;
      // The two numbers choose the search: 1, 0 is breadth-first, and 1, 1 further down is A*.
      const SearchResult bfs = search(g.board, g.goal, 1, 0, limits);
      ASSERT_TRUE(bfs.solved) << shape << " seed " << seed;
      EXPECT_EQ(static_cast<int>(bfs.moves.size()), optimum) << shape << " seed " << seed;
      expect_solves(g.board, g.goal, bfs.moves);
      // A* keeps to the shortest solution only while its bound does not overestimate, so each
      // bound has to reach the same optimum as the plain search.
      for (Bound bound : {Bound::Assignment, Bound::Exits}) {
        // A copy, so that the two runs differ in the bound and in nothing else.
        SolveLimits with = limits;
        with.bound = bound;
        const SearchResult astar = search(g.board, g.goal, 1, 1, with);
        ASSERT_TRUE(astar.solved) << shape << " seed " << seed;
        EXPECT_EQ(static_cast<int>(astar.moves.size()), optimum) << shape << " seed " << seed;
        expect_solves(g.board, g.goal, astar.moves);
      }
      EXPECT_LE(assignment_lower_bound(g.board, g.goal), optimum);
      EXPECT_LE(PackedPuzzle(g.board, g.goal).heuristic(PackedPuzzle(g.board, g.goal).start()), optimum);
      // `solve` also receives the generator's own solution, which may be longer than the optimum;
      // the result must still be the optimum and be marked as such.
      const SolveResult r = solve(g.board, g.goal, limits, g.unscramble);
      EXPECT_TRUE(r.optimal);
      EXPECT_EQ(static_cast<int>(r.moves.size()), optimum);
    }
}

// Every board reachable on a small level, with its true distance to the goal.
std::map<std::string, int> distances_to_goal(const Board& start, const GoalPattern& goal) {
  // The first pass only collects the boards reachable from the start; distances come from a second
  // pass that runs outwards from the goal.
  std::map<std::string, Board> boards{{start.to_grid().letters, start}};
  std::deque<Board> queue{start};
  while (!queue.empty()) {
    const Board b = queue.front();
    queue.pop_front();
    for (Move m : kMoves)
      if (std::optional<Board> next = b.apply(m))
        if (boards.emplace(next->to_grid().letters, *next).second) queue.push_back(*next);
  }
  // Slides reverse, so the distance from the goal boards outwards is the one wanted.
  std::map<std::string, int> dist;
  std::deque<Board> frontier;
  // Several boards can meet one goal, since cells the goal leaves open may be filled in different
  // ways. All of them enter at distance 0 before the second pass begins, so each board gets the
  // distance to its nearest goal board.
  for (const auto& [key, b] : boards)
    if (goal_met(b, goal)) {
      dist[key] = 0;
      frontier.push_back(b);
    }
  while (!frontier.empty()) {
    const Board b = frontier.front();
    frontier.pop_front();
    for (Move m : kMoves)
      if (std::optional<Board> next = b.apply(m))
        if (dist.emplace(next->to_grid().letters, dist[b.to_grid().letters] + 1).second) frontier.push_back(*next);
  }
  // Empty when no reachable board meets the goal. Otherwise it covers every reachable board,
  // because slides can be undone.
  return dist;
}

// These are the two properties that A* builds on: a bound never above the true distance keeps the
// result shortest, and one that moves by at most 1 per slide means a board once expanded need not
// be opened again.
TEST(Solver, BoundsNeverOverestimateAndChangeByAtMostOnePerSlide) {
  // Filler blocks (colours the goal never names) standing on entries, and
  // blocks on entries of another colour, are what the stronger bound counts.
  const char* levels[] = {"shape=rect cols=3 rows=3 counts=2,2,1,0,0 extra=G",
                          "shape=L cols=3 rows=3 cut=1x1 counts=2,1,0,1,0 extra=GB",
                          "shape=plus cols=3 rows=3 cut=1x1 counts=1,1,1,0,0"};
  for (const char* params : levels)
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const Generated g = tiny(std::string(params) + " scramble=20", seed);
      const std::map<std::string, int> dist = distances_to_goal(g.board, g.goal);
      std::map<std::string, Board> boards;
      // The letters together with the level's width and height are enough to rebuild each board
      // from its key.
      for (const auto& [key, d] : dist) boards.emplace(key, Board::from_grid(LetterGrid{g.board.cols(), g.board.rows(), key}));
      const PackedPuzzle assignment(g.board, g.goal, Bound::Assignment), exits(g.board, g.goal, Bound::Exits);
      for (const auto& [key, board] : boards) {
        // This packed board also goes to `exits` below, which works only as long as packing does
        // not depend on the chosen bound.
        const Packed s = assignment.pack(board);
        const int weak = assignment.heuristic(s), strong = exits.heuristic(s);
        // The stronger bound may add to the weaker one but never fall below it.
        EXPECT_LE(weak, strong) << params << " seed " << seed << " " << key;
        // The key comes from `dist` itself, so `at` finds it.
        ASSERT_LE(strong, dist.at(key)) << params << " seed " << seed << " " << key;
        for (Move m : kMoves)
          if (std::optional<Board> next = board.apply(m)) {
            const Packed t = assignment.pack(*next);
            // Checked in both directions through `abs`: a bound of 5 may become 4, 5 or 6 after
            // one slide, but not 3 or 7.
            ASSERT_LE(std::abs(weak - assignment.heuristic(t)), 1) << params << " seed " << seed << " " << key;
            ASSERT_LE(std::abs(strong - exits.heuristic(t)), 1) << params << " seed " << seed << " " << key;
          }
      }
    }
}

// Follows the hint through three cases: a budget large enough for a proof, one of 300 expansions,
// and a board that is already solved.
TEST(Hint, FirstSlideOfAShortestSolutionOrOfTheBestFound) {
  const Generated g = tiny("shape=rect cols=5 rows=5 counts=4,4,4,3,4 scramble=60", 3);
  const SolveResult full = solve(g.board, g.goal, SolveLimits{}, g.unscramble);
  ASSERT_TRUE(full.optimal);
  const Hint proven = next_slide(g.board, g.goal, 10'000'000);
  ASSERT_TRUE(proven.slide);
  EXPECT_TRUE(proven.optimal);
  // Lengths are compared rather than moves, since a level can have several shortest solutions.
  EXPECT_EQ(proven.solution.size(), full.moves.size());
  EXPECT_EQ(*proven.slide, *move_from_letter(proven.solution[0]));
  expect_solves(g.board, g.goal, proven.solution);
  // One slide along a shortest solution leaves one slide less to go.
  const SolveResult after = solve(*g.board.apply(*proven.slide), g.goal, SolveLimits{});
  EXPECT_EQ(after.moves.size() + 1, full.moves.size());

  const Hint cheap = next_slide(g.board, g.goal, 300);
  EXPECT_LE(cheap.expansions, 300u);
  // Within 300 expansions the hint may come back without a slide, and the test accepts that. If
  // there is one, it must not claim to be optimal, yet its solution must still work.
  if (cheap.slide) {
    EXPECT_FALSE(cheap.optimal);
    expect_solves(g.board, g.goal, cheap.solution);
  }
  EXPECT_EQ(next_slide(g.board, g.goal, 300).solution, cheap.solution);   // counts, not time

  // Replaying the full solution gives a solved board: there is no slide to suggest, and zero
  // slides is proven to be the shortest.
  const Hint done = next_slide(*g.board.apply_all(full.moves), g.goal, 100);
  EXPECT_FALSE(done.slide);
  EXPECT_TRUE(done.optimal);
}

// When the search gives up, the result still brackets the optimum: `lower_bound` from below and
// the length of `moves` from above.
TEST(Solver, OutOfBudgetKeepsAProvenBoundAndACheckedSolution) {
  const Generated g = tiny("shape=rect cols=5 rows=5 counts=4,4,4,3,4 scramble=60", 3);
  SolveLimits limits;
  // The same level as in the hint test, now cut off after 200 expansions.
  limits.max_expansions = 200;
  const SolveResult r = solve(g.board, g.goal, limits, g.unscramble);
  ASSERT_TRUE(r.solved);
  expect_solves(g.board, g.goal, r.moves);
  EXPECT_LE(r.lower_bound, static_cast<int>(r.moves.size()));
  // The search may raise the bound of the starting board but never return less than it.
  EXPECT_GE(r.lower_bound, assignment_lower_bound(g.board, g.goal));
  // The generator's solution with its loops cut out is the ceiling: running out of budget may not
  // give anything longer.
  EXPECT_LE(r.moves.size(), shorten(g.board, g.goal, g.unscramble).size());
}

TEST(Solver, ReportsAGoalThatNoSlidesReach) {
  // On a ring one cell wide the blocks keep their order round the ring:
  // yellow can never stand just before blue.
  const Board board = Board::from_grid(LetterGrid{3, 3, "BYRG.GGoG"});
  const GoalPattern goal = GoalPattern::from_grid(LetterGrid{3, 3, "YB......."});
  const SolveResult r = solve(board, goal, SolveLimits{});
  EXPECT_FALSE(r.solved);
  // Unsolvable is a stronger claim than unsolved: the goal is shown to be out of reach, not merely
  // missed within the limits.
  EXPECT_TRUE(r.unsolvable);
}

TEST(Solver, ShortenCutsLoopsAndStopsAtTheGoal) {
  // Blue and yellow stand above green and the gap. R D U L returns to this board and so does R L;
  // the next D drops yellow onto its entry, and the final L R comes after the goal. Only that D
  // remains.
  const Board board = Board::from_grid(LetterGrid{2, 2, "BYGo"});
  const GoalPattern goal = GoalPattern::from_grid(LetterGrid{2, 2, "B..Y"});
  // D moves yellow down onto its entry; R D U L and R L go round in loops.
  EXPECT_EQ(shorten(board, goal, "RDULRLDLR"), "D");
  EXPECT_EQ(shorten(board, goal, "XX"), "XX");   // not slides: left alone
}

TEST(Generator, SameSeedSameLevelAndAFairStart) {
  const std::string params = "shape=holes cols=5 rows=5 holes=3 counts=4,4,4,3,4 scramble=30";
  const Generated a = tiny(params, 11), b = tiny(params, 11), c = tiny(params, 12);
  EXPECT_EQ(a.board, b.board);
  EXPECT_EQ(a.goal.entries, b.goal.entries);
  EXPECT_EQ(a.unscramble, b.unscramble);
  // Another seed has to change the board or the goal; one of the two may happen to be the same.
  EXPECT_FALSE(a.board == c.board && a.goal.entries == c.goal.entries);
  for (const Generated& g : {a, c}) {
    EXPECT_FALSE(goal_met(g.board, g.goal));
    expect_solves(g.board, g.goal, g.unscramble);
    // The counts add up to 4+4+4+3+4 = 19 blocks, each with an entry in the goal.
    EXPECT_EQ(g.goal.entry_count(), 19);
    EXPECT_EQ(g.origin_x, 100);   // five columns centred: 100..500
    EXPECT_EQ(g.origin_y, 250);
  }
}

// Bad text is refused by `parse_params`. The last two parameter lines parse well and are refused
// only by `generate`, which knows the size of the board.
TEST(Generator, RejectsBadParameters) {
  EXPECT_EQ(parse_params("shape=rect colour=4").error, "unknown parameter 'colour'");
  EXPECT_EQ(parse_params("cols=four").error, "bad value in 'cols=four'");
  // `counts` takes five numbers, as in the other levels here; three are refused, not filled up
  // with zeros.
  EXPECT_EQ(parse_params("counts=1,2,3").error, "bad value in 'counts=1,2,3'");
  EXPECT_EQ(parse_params("rect").error, "'rect' is not key=value");
  EXPECT_EQ(parse_params("extra=BX").error, "bad value in 'extra=BX'");
  ParamsParse wide = parse_params("shape=rect cols=7 rows=3 counts=1,0,0,0,0");
  EXPECT_EQ(generate(*wide.params, 1).error, "a board cell lies outside the screen area");
  // Two by two gives 4 cells for 4 entries, which leaves none for the gap; at least 5 cells would
  // be needed.
  ParamsParse full = parse_params("shape=rect cols=2 rows=2 counts=4,0,0,0,0");
  EXPECT_EQ(generate(*full.params, 1).error, "the board needs more cells than goal entries");
}

// The defaults let a row name only what its shape uses: `w` and `h` size the cut, `holes` counts
// single missing cells, and `mask` draws the rows with `/` between them.
BoardShape shape_of(std::string kind, int cols, int rows, int w = 1, int h = 1, int holes = 0, std::string mask = "") {
  return BoardShape{std::move(kind), cols, rows, w, h, holes, std::move(mask)};
}

TEST(Shapes, CutTheRectangleAsNamed) {
  struct Case {
    BoardShape shape;
    // The rectangle less its cuts: L loses one corner (12-1), T two corners of 2x1 (20-4), U one
    // notch of 1x2 (25-2), plus four corners (25-4), and ring its 2x3 middle (42-6).
    int cells;
  };
  const Case cases[] = {
      {shape_of("rect", 4, 3), 12},
      {shape_of("L", 4, 3, 1, 1), 11},
      {shape_of("T", 5, 4, 2, 1), 16},
      {shape_of("U", 5, 5, 1, 2), 23},
      {shape_of("plus", 5, 5, 1, 1), 21},
      {shape_of("ring", 6, 7, 2, 3), 36},
      {shape_of("holes", 5, 5, 1, 1, 4), 21},
      {shape_of("mask", 3, 2, 1, 1, 0, "##./.##"), 4},
  };
  // One generator serves all rows in turn, so the checks look at the number of cells and their
  // connection, not at where random holes fall.
  Prng rng(5);
  for (const Case& c : cases) {
    ShapeResult s = make_shape(c.shape, rng);
    ASSERT_TRUE(s.error.empty()) << c.shape.kind << ": " << s.error;
    EXPECT_EQ(std::count(s.cells.begin(), s.cells.end(), true), c.cells) << c.shape.kind;
    EXPECT_TRUE(connected(s.cells, c.shape.cols, c.shape.rows)) << c.shape.kind;
  }
  // The middle column is missing in both rows, which leaves two columns that do not touch.
  EXPECT_EQ(make_shape(shape_of("mask", 3, 2, 1, 1, 0, "#.#/#.#"), rng).error, "the board falls apart in pieces");
  // A 2x2 hole in a 3x3 board leaves one column and one row over, but a ring needs one on either
  // side.
  EXPECT_EQ(make_shape(shape_of("ring", 3, 3, 2, 2), rng).error, "hole too large for a ring");
  EXPECT_EQ(make_shape(shape_of("star", 3, 3), rng).error, "unknown shape 'star'");
}

}  // namespace
}  // namespace zv::levels
