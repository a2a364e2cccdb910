// What the live region says: a screen's name once as it opens, the level's
// time at each ten seconds, and nothing twice in a row.
#include "backends/web/announcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zv::AnnounceInput;

TEST(Announcer, NamesScreensLevelsAndTheTime) {
  struct Case {
    AnnounceInput in;
    const char* line;  // nullptr: nothing to say
  };
  const std::vector<Case> cases = {
      {{"goto_room", 0, 0}, "Zorvanta"},
      {{"menu_room", 0, 0}, "Main menu"},
      {{"menu2_4_room", 0, 0}, "Group 4, choose a level"},
      {{"room1", 1, 0}, "Level 1"},
      {{"room1", 1, 9}, "Level 1"},
      {{"room1", 1, 10}, "Level 1, time 00:10"},
      {{"room_45", 45, 75}, "Level 45, time 01:10"},
      {{"win_room", 0, 0}, "You Win"},
      {{"menu2_0_room", 0, 0}, nullptr},
      {{"menu2_10_room", 0, 0}, nullptr},
      {{"somewhere", 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    auto line = zv::announcement(c.in);
    if (c.line == nullptr) {
      EXPECT_FALSE(line) << c.in.screen;
    } else {
      ASSERT_TRUE(line) << c.in.screen;
      EXPECT_EQ(*line, c.line) << c.in.screen << " at " << c.in.level_time;
    }
  }
}

TEST(Announcer, SpeaksOnlyWhatChanged) {
  zv::Announcer announcer;
  std::vector<std::string> said;
  const std::vector<AnnounceInput> frames = {
      {"menu_room", 0, 0}, {"menu_room", 0, 0}, {"room1", 1, 0},  {"room1", 1, 5},
      {"room1", 1, 10},    {"room1", 1, 19},    {"room1", 1, 20}, {"win_room", 0, 0},
      {"elsewhere", 0, 0}, {"menu_room", 0, 0},
  };
  for (const AnnounceInput& in : frames)
    if (auto line = announcer.next(in)) said.push_back(*line);
  EXPECT_EQ(said, (std::vector<std::string>{"Main menu", "Level 1", "Level 1, time 00:10",
                                             "Level 1, time 00:20", "You Win", "Main menu"}));
}

TEST(Announcer, SaysTheSoundNoticeAtEverySwitchAndThenTheScreenAgain) {
  zv::Announcer announcer;
  std::vector<std::string> said;
  const std::vector<AnnounceInput> frames = {
      {"room1", 1, 3, 0, "Sound On"},  {"room1", 1, 3, 1, "Sound Off"}, {"room1", 1, 4, 1, "Sound Off"},
      {"room1", 1, 4, 2, "Sound On"},  {"room1", 1, 4, 3, "Sound Off"}, {"menu_room", 0, 0, 3, "Sound Off"},
  };
  for (const AnnounceInput& in : frames)
    if (auto line = announcer.next(in)) said.push_back(*line);
  EXPECT_EQ(said, (std::vector<std::string>{"Level 1", "Sound Off", "Sound On", "Sound Off", "Main menu"}));
}

}  // namespace
