// The sound switch's notice: M shows "Sound Off" or "Sound On" on whatever
// screen it is pressed, a paused level among them, one notice at a time,
// for 90 frames; the menu's switch shows it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/test_support.h"
#include "screens/sound_notice.h"

namespace zv {
namespace {

using testing::SimHarness;

// The texts of the notices on screen now.
std::vector<std::string> notices(SimHarness& h) {
  std::vector<std::string> out;
  for (const auto& n : testing::instances_of(h.state(), kSoundNoticeKind)) out.push_back(n["text"]);
  return out;
}

TEST(SoundNotice, MShowsItOnEveryScreenOnceAtATime) {
  const char* screens[] = {"menu_room", "menu2_1_room", "room1", "room_45", "win_room", "DRAW_HISCORE", "win_final_room"};
  for (const char* screen : screens) {
    SimHarness h;
    h.run("step 62\ngoto " + std::string(screen) + "\nstep 30\nkey M\nstep 1\n");
    EXPECT_EQ(notices(h), std::vector<std::string>{"Sound Off"}) << screen;
    EXPECT_EQ(h.state()["muted"], true) << screen;
    h.run("key M\nstep 1\n");
    EXPECT_EQ(notices(h), std::vector<std::string>{"Sound On"}) << screen << ": the newer notice only";
    h.step(kSoundNoticeFrames - 2);
    EXPECT_EQ(notices(h).size(), 1u) << screen;
    h.step(2);
    EXPECT_TRUE(notices(h).empty()) << screen << ": gone after 90 frames";
  }
}

TEST(SoundNotice, APausedLevelShowsItAndStaysPaused) {
  SimHarness h;
  h.run("step 62\ngoto room1\nstep 30\nkey P\nstep 2\nkey M\nstep 1\n");
  EXPECT_EQ(notices(h), std::vector<std::string>{"Sound Off"});
  EXPECT_EQ(h.state()["paused"], true) << "M is no key that goes on";
  h.step(kSoundNoticeFrames);
  EXPECT_TRUE(notices(h).empty()) << "its time runs while the level is held";
  EXPECT_EQ(h.state()["paused"], true);
}

TEST(SoundNotice, TheMenuSwitchShowsItToo) {
  SimHarness h;
  h.run("step 62\ndown 540 1140\nstep 1\nup\nstep 1\n");
  EXPECT_EQ(h.state()["muted"], true);
  EXPECT_EQ(notices(h), std::vector<std::string>{"Sound Off"});
}

}  // namespace
}  // namespace zv
