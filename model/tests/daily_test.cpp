// The puzzle of the day and the replay of a run: dates and weekdays, the
// same puzzle from the same date, a par the solver proved, difficulty that
// grows through the week; runs the game can play are proven with their
// moves and time, forged ones are refused with the reason.

#include <gtest/gtest.h>

#include "model/daily.h"
#include "model/generator.h"
#include "model/run.h"
#include "model/run_check.h"

namespace zv::daily {
namespace {

TEST(DailyDate, ReadsWritesAndCountsDays) {
  struct Case {
    const char* text;
    bool valid;
    int weekday;   // 0 Monday
  };
  const Case cases[] = {{"2026-12-21", true, 0}, {"2026-12-27", true, 6}, {"2000-01-01", true, 5},
                        {"2024-02-29", true, 3}, {"2025-02-29", false, 0}, {"2026-13-01", false, 0},
                        {"2026-1-01", false, 0}, {"1999-12-31", false, 0}, {"2026-12-2x", false, 0},
                        {"", false, 0}};
  for (const Case& c : cases) {
    std::optional<Date> d = parse_date(c.text);
    ASSERT_EQ(d.has_value(), c.valid) << c.text;
    if (!d) continue;
    EXPECT_EQ(format_date(*d), c.text);
    EXPECT_EQ(weekday(*d), c.weekday) << c.text;
    EXPECT_EQ(date_of_day(day_number(*d)), *d);
  }
  EXPECT_EQ(day_number({1970, 1, 1}), 0);
  EXPECT_EQ(format_date(utc_date(1798070400)), "2026-12-24");        // 00:00:00 UTC
  EXPECT_EQ(format_date(utc_date(1798070400 - 1)), "2026-12-23");    // a second before
  for (std::int64_t day = 10950; day < 10950 + 800; ++day) EXPECT_EQ(day_number(date_of_day(day)), day);
}

// FNV-1a, 64 bits: a digest of a puzzle's text that any machine computes alike.
std::uint64_t digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The puzzles of two weeks as every build must make them: a change to the
// generator, the solver or their numbers that moves any board or par shows
// here, where comparing the library's output with itself would not.
TEST(DailyPuzzle, TheBoardsOfFixedDatesArePinned) {
  EXPECT_EQ(format_puzzle(make_puzzle(*parse_date("2026-12-21"))),
            "date 2026-12-21 Monday\n"
            "seed 1045621002742901273\n"
            "params shape=rect cols=3 rows=3 counts=2,1,1,0,0 scramble=6\n"
            "origin 200,350\n"
            "par 6\n"
            "oBR ...\n"
            "RRY R.B\n"
            "BBB B.Y\n");
  const std::pair<const char*, std::uint64_t> pinned[] = {
      {"2026-12-21", 0xa9922fb93b674a8dull}, {"2026-12-22", 0x4a327b6e8553d70cull},
      {"2026-12-23", 0x0837cc555f05234aull}, {"2026-12-24", 0xbe1887427ae108b9ull},
      {"2026-12-25", 0xb86f3d0dedbddeddull}, {"2026-12-26", 0x5d8362b0a745d7e2ull},
      {"2026-12-27", 0xf6b3459ceda7b66dull}, {"2026-12-28", 0xa33df2a19cd91f9dull},
      {"2026-12-29", 0x044be19cb16ff245ull}, {"2026-12-30", 0x1abd0292d1597910ull},
      {"2026-12-31", 0xeca336f626342204ull}, {"2027-01-01", 0x26b144ba1e45fc9full},
      {"2027-01-02", 0xffbfeca37e8b0aeaull}, {"2027-01-03", 0xe41893d85ddaabcbull},
  };
  for (const auto& [date, want] : pinned) EXPECT_EQ(digest(format_puzzle(make_puzzle(*parse_date(date)))), want) << date;
}

TEST(DailyPuzzle, EachHasAProvenParThatSolves) {
  const Date monday = *parse_date("2026-12-21");
  for (int i = 0; i < 14; ++i) {
    const Date date = date_of_day(day_number(monday) + i);
    const Puzzle p = make_puzzle(date);
    EXPECT_TRUE(p.proven) << format_date(date);
    EXPECT_FALSE(goal_met(p.board, p.goal)) << format_date(date);
    EXPECT_EQ(static_cast<int>(p.solution.size()), p.par);
    std::optional<Board> end = p.board.apply_all(p.solution);
    ASSERT_TRUE(end);
    EXPECT_TRUE(goal_met(*end, p.goal));
    // Every cell on the screen area of a level.
    EXPECT_GE(p.origin_x, levels::kMinX);
    EXPECT_LE(p.origin_x + 100 * (p.board.cols() - 1), levels::kMaxX);
    EXPECT_GE(p.origin_y, levels::kMinY);
    EXPECT_LE(p.origin_y + 100 * (p.board.rows() - 1), levels::kMaxY);
  }
  EXPECT_NE(format_puzzle(make_puzzle(monday)), format_puzzle(make_puzzle(date_of_day(day_number(monday) + 7))));
}

TEST(DailyPuzzle, MondayIsShortAndSundayLong) {
  int par[7] = {}, cells[7] = {};
  const Date monday = *parse_date("2027-03-01");
  for (int week = 0; week < 4; ++week)
    for (int d = 0; d < 7; ++d) {
      const Puzzle p = make_puzzle(date_of_day(day_number(monday) + 7 * week + d));
      par[d] += p.par;
      cells[d] = p.board.cols() * p.board.rows();
    }
  EXPECT_LT(par[0], par[3]);
  EXPECT_LT(par[3], par[6]);
  EXPECT_LT(cells[0], cells[6]);
}

// A run as the game plays it: each slide once the previous block rests.
std::vector<Slide> patient_run(const std::string& moves, std::int64_t first = 30, std::int64_t gap = kSlideFrames) {
  std::vector<Slide> run;
  for (std::size_t i = 0; i < moves.size(); ++i)
    run.push_back({first + static_cast<std::int64_t>(i) * gap, *move_from_letter(moves[i])});
  return run;
}

TEST(RunCheck, ProvesARunTheGameCanPlay) {
  const Puzzle p = make_puzzle(*parse_date("2026-12-24"));
  const std::vector<Slide> run = patient_run(p.solution);
  const std::int64_t last = run.back().frame;
  const RunResult r = check_run(p.board, p.goal, run, goal_test_after(last));
  ASSERT_TRUE(r.proven) << r.refusal;
  EXPECT_EQ(r.moves, p.par);
  EXPECT_EQ(r.frames, last + 20);
  EXPECT_EQ(r.seconds, (last + 19) / 60);
  // Slower is fine, and so is a detour that comes back.
  std::string detour = p.solution;
  const char back = move_letter(opposite(*move_from_letter(detour[0])));
  detour.insert(1, std::string(1, back) + detour[0]);
  const RunResult slow = check_run(p.board, p.goal, patient_run(detour, 100, 40), 100000);
  ASSERT_TRUE(slow.proven) << slow.refusal;
  EXPECT_EQ(slow.moves, p.par + 2);
  EXPECT_EQ(slow.seconds, 99999 / 60);
}

TEST(RunCheck, AnotherBlockMayStartWhileOneGlidesButNotInTheSameFrame) {
  // One row: the empty cell on the left; two slides left move two different blocks.
  const Board board(3, 1, {Cell::Empty, Cell::Blue, Cell::Red});
  GoalPattern goal{3, 1, {Colour::Blue, Colour::Red, std::nullopt}};
  const std::vector<Slide> quick = {{1, Move::Left}, {2, Move::Left}};
  EXPECT_TRUE(check_run(board, goal, quick, goal_test_after(2)).proven);
  // One finger starts one slide a frame, and keys do no more.
  const std::vector<Slide> together = {{5, Move::Left}, {5, Move::Left}};
  const RunResult same_frame = check_run(board, goal, together, goal_test_after(5));
  EXPECT_FALSE(same_frame.proven);
  EXPECT_EQ(same_frame.refusal, "slide 2: starts in the frame of the one before");
  // The same block twice: only once it rests.
  const std::vector<Slide> back = {{1, Move::Left}, {10, Move::Right}, {12, Move::Left}, {40, Move::Left}};
  EXPECT_FALSE(check_run(board, goal, back, 100).proven);
  const std::vector<Slide> rested = {{1, Move::Left}, {16, Move::Right}, {31, Move::Left}, {32, Move::Left}};
  EXPECT_TRUE(check_run(board, goal, rested, 100).proven);
}

// The goal test of an earlier release may come while the last block is
// still held: it finds the board solved once that block rests, 15 frames
// after its slide, and the replay proves it then, not a frame sooner.
TEST(RunCheck, TheGoalTestMayComeOnceTheLastBlockRests) {
  const Board board(3, 1, {Cell::Empty, Cell::Blue, Cell::Red});
  GoalPattern goal{3, 1, {Colour::Blue, Colour::Red, std::nullopt}};
  const std::vector<Slide> run = {{30, Move::Left}, {60, Move::Left}};
  struct Case {
    std::int64_t finish;
    bool proven;
  } cases[] = {{60, false}, {74, false}, {75, true}, {80, true}, {100000, true}};
  for (const Case& c : cases) {
    const RunResult r = check_run(board, goal, run, c.finish);
    EXPECT_EQ(r.proven, c.proven) << c.finish << ": " << r.refusal;
    if (!c.proven) EXPECT_EQ(r.refusal, "the goal test cannot come before frame 75") << c.finish;
  }
  // A last slide beside the goal counts from the frame after it; and no goal
  // test comes before frame 21 (a release in frame 1 and its wait).
  const Board wide(4, 1, {Cell::Blue, Cell::Red, Cell::Empty, Cell::Yellow});
  GoalPattern left{4, 1, {Colour::Blue, Colour::Red, std::nullopt, std::nullopt}};
  EXPECT_TRUE(check_run(wide, left, {{40, Move::Left}}, 41).proven);
  EXPECT_FALSE(check_run(wide, left, {{40, Move::Left}}, 40).proven);
  EXPECT_FALSE(check_run(wide, left, {{1, Move::Left}}, 20).proven);
  EXPECT_TRUE(check_run(wide, left, {{1, Move::Left}}, 21).proven);
}

// The run as the level screens play it: a gliding block covers no goal
// entry and cannot start again, a restart forgets every slide.
TEST(BoardRun, GlidingBlocksCoverNothingAndARestartStartsAgain) {
  BoardRun run(Board(3, 1, {Cell::Empty, Cell::Blue, Cell::Red}));
  const GoalPattern goal{3, 1, {Colour::Blue, std::nullopt, std::nullopt}};
  EXPECT_EQ(run.refusal(Move::Right, 5), "no block can make it");
  EXPECT_EQ(run.refusal(Move::Left, 0), "starts in frame 0");
  ASSERT_TRUE(run.slide(Move::Left, 5));
  EXPECT_FALSE(run.slide(Move::Right, 5)) << "one slide a frame";
  EXPECT_EQ(run.refusal(Move::Right, 19), "the block is still gliding");
  EXPECT_FALSE(run.solved(goal, 19));
  EXPECT_FALSE(run.resting(0, 0, 19));
  EXPECT_TRUE(run.resting(0, 0, 20));
  EXPECT_TRUE(run.covers(goal, 0, 0, 20));
  EXPECT_TRUE(run.solved(goal, 20));
  EXPECT_EQ(run.refusal(Move::Right, 4), "starts before the one before");
  ASSERT_TRUE(run.slide(Move::Left, 6)) << "another block while the first glides";
  EXPECT_EQ(run.slides(), (std::vector<Slide>{{5, Move::Left}, {6, Move::Left}}));
  run.restart();
  EXPECT_TRUE(run.slides().empty());
  EXPECT_EQ(run.board(), run.start());
  EXPECT_TRUE(run.slide(Move::Left, 6)) << "from the start again, at rest";
}

TEST(RunCheck, RefusesForgedRuns) {
  const Puzzle p = make_puzzle(*parse_date("2026-12-24"));
  const Puzzle other = make_puzzle(*parse_date("2026-12-25"));
  const std::vector<Slide> good = patient_run(p.solution);
  const std::int64_t finish = goal_test_after(good.back().frame);
  auto with = [&](auto change) {
    std::vector<Slide> run = good;
    change(run);
    return run;
  };
  // A slide no block can make (from the board's edge), where the run first allows one.
  std::vector<Slide> impossible;
  Board b = p.board;
  for (std::size_t i = 0; i < good.size() && impossible.empty(); ++i) {
    for (Move m : kMoves)
      if (!b.apply(m) && impossible.empty()) {
        impossible = good;
        impossible.insert(impossible.begin() + static_cast<std::ptrdiff_t>(i), {good[i].frame - 1, m});
      }
    b = *b.apply(good[i].move);
  }
  ASSERT_FALSE(impossible.empty());
  struct Case {
    const char* what;
    Board board;
    std::vector<Slide> run;
    std::int64_t finish;
    const char* refusal;
  };
  const Case cases[] = {
      {"frames too few", p.board, good, good.back().frame + kSlideFrames - 1, "the goal test cannot come before frame"},
      {"a slide that is not possible", p.board, impossible, finish, "no block can make it"},
      {"the wrong board", other.board, good, finish, ""},
      {"unsolved", p.board, with([](auto& r) { r.pop_back(); }), finish, "does not solve"},
      {"no slides", p.board, {}, finish, "no slides"},
      {"a slide before the one before", p.board, with([](auto& r) { r[1].frame = r[0].frame - 1; }), finish, "before the one before"},
      {"a slide in frame 0", p.board, with([](auto& r) { r[0].frame = 0; }), finish, "frame 0"},
      {"a block sent back while it glides", p.board,
       with([](auto& r) {
         const Slide first = r[0];
         r.insert(r.begin() + 1, {{first.frame + 14, opposite(first.move)}, {first.frame + 29, first.move}});
         for (std::size_t i = 3; i < r.size(); ++i) r[i].frame += 100;
       }),
       finish + 200, "still gliding"},
  };
  for (const Case& c : cases) {
    const RunResult r = check_run(c.board, p.goal, c.run, c.finish);
    EXPECT_FALSE(r.proven) << c.what;
    EXPECT_NE(r.refusal.find(c.refusal), std::string::npos) << c.what << ": " << r.refusal;
  }
}

TEST(RunCheck, RunTextRoundTripsAndRefusesJunk) {
  const std::vector<Slide> run = {{31, Move::Left}, {47, Move::Up}, {87, Move::Right}, {1000, Move::Down}};
  EXPECT_EQ(format_run(run), "31L16U40R913D");
  EXPECT_EQ(parse_run("31L16U40R913D"), run);
  EXPECT_EQ(parse_run(""), std::vector<Slide>{});
  for (const char* junk : {"L", "31", "31X", "31L16", "-1L", "3 1L", "99999999999999999999L"})
    EXPECT_FALSE(parse_run(junk)) << junk;
  std::string huge;
  for (std::size_t i = 0; i <= kMaxRunSlides; ++i) huge += "1L";
  EXPECT_FALSE(parse_run(huge));
}

}  // namespace
}  // namespace zv::daily
