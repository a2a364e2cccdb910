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

TEST(Announcer, NamesTheFocusedControlByItsWords) {
  auto named = [](const char* kind, const char* look, int frame) {
    AnnounceInput in{"menu_room", 0, 0};
    in.focus_kind = kind;
    in.focus_look = look;
    in.focus_frame = frame;
    return zv::control_name(in).value_or("-");
  };
  EXPECT_EQ(named("red3_m2_o", "blue_s", 0), "Group 3");
  EXPECT_EQ(named("no_17", "red_s", 4), "Level 17");
  EXPECT_EQ(named("mute_o", "mute_s", 1), "Sound Off");
  EXPECT_EQ(named("back_hs_o", "back_s", 0), "Back");
  EXPECT_EQ(named("no_x", "level_button_s", 0), "-");
  EXPECT_EQ(named("", "", 0), "-");
}

TEST(Announcer, SpeaksAFocusMoveOnceAndTheScreenAsItChanges) {
  zv::Announcer announcer;
  std::vector<std::string> said;
  auto at = [](const char* screen, const char* kind, const char* look) {
    AnnounceInput in{screen, 0, 0};
    in.focus_kind = kind;
    in.focus_look = look;
    return in;
  };
  for (const AnnounceInput& in : {at("menu_room", "", ""), at("menu_room", "red1_m2_o", "red_s"),
                                  at("menu_room", "red1_m2_o", "red_s"), at("menu_room", "red2_m2_o", "group_button_s"),
                                  at("menu2_2_room", "", ""), at("menu2_2_room", "no_6", "level_button_s")})
    if (auto line = announcer.next(in)) said.push_back(*line);
  EXPECT_EQ(said, (std::vector<std::string>{"Main menu", "Group 1", "Group 2", "Group 2, choose a level", "Level 6"}));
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

}  // namespace
