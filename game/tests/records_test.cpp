// records.ini: what is written reads back the same; a damaged file gives
// defaults where it is damaged; the reset keeps only the sound switch.
#include <gtest/gtest.h>

#include "game/records.h"
#include "backends/headless/test_support.h"

namespace zv {
namespace {

TEST(RecordsFile, WhatIsWrittenReadsBackAndDamageFallsBackToDefaults) {
  testing::SimHarness h;
  Records r;
  r.muted = true;
  r.total_moves = 321;
  r.total_hints = 4;
  r.time_played = 5000;
  *r.level(7) = {true, 42, 17, 3, 2};
  *r.level(45) = {false, 0, 0, 0, 1};  // hints asked, never solved
  write_records(h.rt(), r);
  Records back;
  load_records(h.rt(), back);
  EXPECT_TRUE(back.muted);
  EXPECT_EQ(back.total_moves, 321);
  EXPECT_EQ(back.time_played, 5000);
  EXPECT_EQ(back.level(7)->best_time, 42);
  EXPECT_EQ(back.level(7)->fewest_moves, 17);
  EXPECT_EQ(back.level(7)->best_stars, 3);
  EXPECT_EQ(back.level(45)->hints, 1);
  EXPECT_FALSE(back.level(45)->solved);
  EXPECT_EQ(back.total_stars(), 3);
  EXPECT_EQ(back.stars_of_group(2), 3);
  EXPECT_EQ(back.best_total_time(), 42);

  struct Case {
    const char* text;
    int stars;
    double moves;
  } damaged[] = {
      {"[LEVEL1]\nsolved=1\nstars=7\n[TOTAL]\nmoves=x\n", 0, 0},
      {"[LEVEL1]\nstars=-1\n", 0, 0},
      {"not an ini file at all", 0, 0},
      {"[LEVEL1]\nstars=2\n[TOTAL]\nmoves=12\n", 2, 12},
      // Negative and huge numbers are no records (and no undefined conversions).
      {"[LEVEL1]\nstars=-3e300\n[TOTAL]\nmoves=-4\n", 0, 0},
      {"[LEVEL1]\nstars=1e300\n[TOTAL]\nmoves=1e300\n", 0, 0},
  };
  for (const Case& c : damaged) {
    h.data.write(kRecordsFile, c.text);
    Records d;
    load_records(h.rt(), d);
    EXPECT_EQ(d.level(1)->best_stars, c.stars) << c.text;
    EXPECT_EQ(d.total_moves, c.moves) << c.text;
  }
  // A solve without a possible best time and move count is no solve yet.
  for (const char* level : {"solved=1\ntime=-5\nmoves=9\n", "solved=1\ntime=30\nmoves=1e300\n",
                            "solved=1\ntime=30\nmoves=0\n", "solved=1\nmoves=9\n",
                            "solved=1\ntime=1e12\nmoves=9\nhints=-1e300\n"}) {
    h.data.write(kRecordsFile, std::string("[LEVEL1]\n") + level);
    Records d;
    load_records(h.rt(), d);
    EXPECT_FALSE(d.level(1)->solved) << level;
    EXPECT_EQ(d.level(1)->hints, 0) << level;
    EXPECT_EQ(d.best_total_time(), 0) << level;
  }
  EXPECT_EQ(back.level(0), nullptr);
  EXPECT_EQ(back.level(46), nullptr);
}

// The first real solve of a level whose file held an impossible best takes its place.
TEST(RecordsFile, ARealSolveReplacesAnImpossibleBest) {
  testing::SimHarness h;
  h.data.write(kRecordsFile, "[LEVEL1]\nsolved=1\ntime=-5\nmoves=-7\nstars=0\n");
  h.run("step 70\ngoto room1\nstep 30");
  const char* keys[] = {"Left", "Right", "Up", "Down"};
  for (char move : testing::shipped_level(1).solution)
    h.run(std::string("key ") + keys[std::string("LRUD").find(move)] + "\nstep 16");
  h.run("step 40");
  ASSERT_EQ(h.rt().screen(), "win_room");
  const LevelRecord& r = *h.sim->game().records().level(1);
  EXPECT_TRUE(r.solved);
  EXPECT_EQ(r.best_time, h.game_state().time1);
  EXPECT_EQ(r.fewest_moves, static_cast<int>(testing::shipped_level(1).solution.size()));
  EXPECT_EQ(r.best_stars, 3);
}

}  // namespace
}  // namespace zv
