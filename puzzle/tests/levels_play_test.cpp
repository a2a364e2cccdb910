// Every level's recorded solution, played through the game with real presses
// on the blocks, completes the level: the proof that each goal is reachable.
#include <gtest/gtest.h>

#include "game/game.h"
#include "backends/headless/test_support.h"
#include "platform/ini.h"
#include "model/level_file.h"

namespace zv {
namespace {

// Each level gets a harness of its own, so no progress carries over. The ASSERT checks end the
// whole test at the first failure, because a misplaced marker would send every later press to the
// wrong spot.
TEST(LevelPlay, EveryRecordedSolutionCompletesItsLevel) {
  for (int n = 1; n <= kLevelCount; ++n) {
    LevelFile level = testing::shipped_level(n);
    // The save starts at the level under test, so completing it must raise the value to n + 1.
    testing::SimHarness h("[SAVE]\n1=" + std::to_string(n) + "\n2=0\n3=Tester\n");
    h.run("step 62\ngoto " + level_screen_name(n) + "\nstep 1\n");
    ASSERT_EQ(h.rt().screen(), level_screen_name(n));
    ScreenPoint marker = level_marker(level);
    for (char move : level.solution) {
      ScreenPoint b = sliding_block(marker, move);
      const std::string at = std::to_string(b.x) + " " + std::to_string(b.y);
      h.run("down " + at + "\nstep 1\nup\nstep 15\n");
      // The pressed block slides into the marker's place and the marker ends up where the block
      // was, so the next press is worked out from there.
      marker = b;
      ASSERT_EQ(h.rt().first("object4")->x, marker.x) << "level " << n << " move " << move;
      ASSERT_EQ(h.rt().first("object4")->y, marker.y) << "level " << n << " move " << move;
    }
    h.step(20 + 15);
    EXPECT_EQ(h.rt().screen(), n < kLevelCount ? "win_room" : "win_final_room") << "level " << n;
    EXPECT_EQ(h.game_state().save, n + 1) << "level " << n;
    IniData saved = parse_ini(h.data.read("save.ini"));
    EXPECT_EQ(saved["SAVE"]["1"], std::to_string(n + 1)) << "level " << n;
  }
}

TEST(LevelPlay, EveryLevelScreenShowsItsGoal) {
  for (int n = 1; n <= kLevelCount; ++n) {
    LevelFile level = testing::shipped_level(n);
    testing::SimHarness h;
    h.run("step 62\ngoto " + level_screen_name(n) + "\nstep 2\n");
    auto s = h.state();
    EXPECT_EQ(testing::instances_of(s, "goal_marks_o").size(), 1u) << n;
    EXPECT_EQ(testing::instances_of(s, "goal_mini_o").size(), 1u) << n;
    std::size_t marks = 0, mini = 0;
    for (const DrawCommand& c : h.rt().draw_list()) {
      if (const auto* sprite = std::get_if<SpriteCommand>(&c)) {
        // Finding the prefix at position 0 is a starts-with test, and the bool adds 0 or 1.
        marks += sprite->sprite.rfind("goal_mark_", 0) == 0;
        mini += sprite->sprite.rfind("mini_", 0) == 0;
      }
    }
    EXPECT_EQ(marks, level_goal(level).size()) << n;
    // Marks must match the goal's size exactly, while extra sprites with the mini prefix are
    // allowed.
    EXPECT_GE(mini, level_goal(level).size()) << n;
  }
}

}  // namespace
}  // namespace zv
