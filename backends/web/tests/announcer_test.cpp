// What the live region says: every screen's title (each screen has one, in
// assets/screens.txt) once the screen is drawn, the control each focus move
// comes to, a level's time every ten seconds, each said once.
#include "backends/web/announcer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "backends/headless/test_support.h"

namespace zv {
namespace {

TEST(Announcer, SpeaksEveryScreensTitleOnceItIsDrawn) {
  testing::SimHarness h;
  Announcer announcer;
  EXPECT_EQ(announcer.next(h.rt()), std::nullopt) << "nothing drawn yet";
  h.step(1);
  EXPECT_EQ(announcer.next(h.rt()), "Zorvanta");
  EXPECT_EQ(announcer.next(h.rt()), std::nullopt) << "said once";
  const std::map<std::string, std::string> some = {
      {"menu_room", "Main menu"},         {"menu2_4_room", "Group 4, choose a level"},
      {"room1", "Level 1"},               {"room_45", "Level 45"},
      {"win_room", "You Win"},            {"stats_room", "Statistics"},
      {"daily_room", "Puzzle of the day"}, {"daily_rank_room", "The day's ranking"},
  };
  std::vector<ScreenLayout> screens = h.rt().screens();
  std::rotate(screens.begin(), screens.begin() + 1, screens.end());  // goto_room last
  for (const ScreenLayout& screen : screens) {
    EXPECT_FALSE(screen.title.empty()) << screen.name << " has no title";
    h.rt().goto_screen(screen.name);
    h.step(1);  // the screen opens at the end of this frame, which drew the old one
    EXPECT_EQ(announcer.next(h.rt()), std::nullopt) << screen.name << " is not on screen yet";
    h.step(1);
    EXPECT_EQ(announcer.next(h.rt()), screen.title) << screen.name;
    if (auto it = some.find(screen.name); it != some.end()) {
      EXPECT_EQ(screen.title, it->second);
    }
  }
}

TEST(Announcer, SaysALevelsTimeEveryTenSeconds) {
  testing::SimHarness h;
  Announcer announcer;
  h.run("step 62\ngoto room3\nstep 1");
  std::vector<std::string> said;
  for (int frame = 0; frame < 21 * 60; ++frame) {
    h.step(1);
    if (auto line = announcer.next(h.rt())) said.push_back(*line);
  }
  EXPECT_EQ(said, (std::vector<std::string>{"Level 3", "Level 3, time 00:10", "Level 3, time 00:20"}));
  // The time holds while the level is paused.
  h.run("key P\nstep 700");
  EXPECT_EQ(announcer.next(h.rt()), std::nullopt);
}

TEST(Announcer, SaysTheSoundNoticeAtEverySwitch) {
  testing::SimHarness h;
  Announcer announcer;
  h.run("step 62\ngoto room1\nstep 2");
  EXPECT_EQ(announcer.next(h.rt()), "Level 1");
  std::vector<std::string> said;
  for (int press = 0; press < 3; ++press) {
    h.run("key M\nstep 1");
    if (auto line = announcer.next(h.rt())) said.push_back(*line);
  }
  EXPECT_EQ(said, (std::vector<std::string>{"Sound Off", "Sound On", "Sound Off"}));
  h.run("goto menu_room\nstep 2");
  EXPECT_EQ(announcer.next(h.rt()), "Main menu");
}

TEST(Announcer, SpeaksEachFocusMoveOnceAndTheScreenItLeadsTo) {
  testing::SimHarness h;
  Announcer announcer;
  h.run("step 62\ngoto menu_room\nstep 2");
  std::vector<std::string> said;
  auto hear = [&](const std::string& script) {
    h.run(script);
    if (auto line = announcer.next(h.rt())) said.push_back(*line);
  };
  hear("step 1");
  hear("key Tab\nstep 1");
  hear("key Tab\nstep 1");
  hear("step 5");  // nothing new
  hear("key Shift+Tab\nstep 1");  // back to the first
  hear("step 1");
  // The last controls: Statistics leads to a screen of that name, the sound
  // switch says its own notice.
  for (const char* script : {"key Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nstep 1", "key Enter\nstep 2",
                             "key Shift+Tab\nstep 1"})
    hear(script);
  hear("key Enter\nstep 3");
  EXPECT_EQ(said, (std::vector<std::string>{"Main menu", "Group 1", "Group 2", "Group 1", "Sound On", "Sound Off",
                                             "Statistics", "Statistics"}))
      << "the menu's controls in order: nine groups, two leaderboard controls, Reset, Statistics, Sound, Daily, Create";
}

}  // namespace
}  // namespace zv
