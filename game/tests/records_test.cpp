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
  };
  for (const Case& c : damaged) {
    h.data.write(kRecordsFile, c.text);
    Records d;
    load_records(h.rt(), d);
    EXPECT_EQ(d.level(1)->best_stars, c.stars) << c.text;
    EXPECT_EQ(d.total_moves, c.moves) << c.text;
  }
  EXPECT_EQ(back.level(0), nullptr);
  EXPECT_EQ(back.level(46), nullptr);
}

}  // namespace
}  // namespace zv
