// Start-up, the progress file and the reset control, played through the headless driver.
#include <gtest/gtest.h>

#include "game/progress.h"
#include "backends/headless/test_support.h"
#include "platform/ini.h"

namespace zv {
namespace {

using testing::SimHarness;

TEST(StartUp, FirstLaunchOpensTheMenuAtFrame62WithTheDefaults) {
  SimHarness h;
  h.step(61);
  EXPECT_EQ(h.state()["screen"], "goto_room");
  h.step(1);
  auto s = h.state();
  EXPECT_EQ(s["screen"], "menu_room");
  EXPECT_EQ(s["frame"], 62);
  EXPECT_EQ(s["save"], 1);
  EXPECT_EQ(s["fintimer"], 0);
  EXPECT_EQ(s["namelocal"], "gggg");
  EXPECT_EQ(s["paus"], 0);
  EXPECT_TRUE(h.sim->device().awake());
}

TEST(StartUp, LoadsTheProgressFileTwoFramesIn) {
  struct Case {
    const char* file;
    double save, fintimer;
    const char* name;
  } cases[] = {
      {"[SAVE]\n1=12\n2=345\n3=\"Ann Lee\"\n", 12, 345, "Ann Lee"},
      {"[SAVE]\n2=40\n", 1, 40, "0"},                   // what the lost screen writes first
      {"[SAVE]\n1=7\n3=Plain Name\n", 7, 0, "Plain Name"},  // the plain form people write
      {"[SAVE]\n1=abc\n2=\n3=\n", 1, 0, ""},             // not numbers: the defaults
      {"", 1, 0, "0"},                                   // empty file: every key missing
      {"\x01\x02garbage\xff\n=\n[", 1, 0, "0"},
      {"[OTHER]\n1=30\n", 1, 0, "0"},
  };
  for (const Case& c : cases) {
    SimHarness h(c.file);
    h.step(1);
    EXPECT_EQ(h.game_state().namelocal, "gggg") << c.file;  // not yet loaded
    h.step(1);
    EXPECT_EQ(h.game_state().save, c.save) << c.file;
    EXPECT_EQ(h.game_state().fintimer, c.fintimer) << c.file;
    EXPECT_EQ(h.game_state().namelocal, c.name) << c.file;
  }
}

TEST(StartUp, AFileTruncatedAtAnyByteStartsTheGame) {
  const std::string full = format_ini({{"SAVE", {{"1", "12"}, {"2", "345"}, {"3", "Ann"}}}});
  for (std::size_t n = 0; n < full.size(); ++n) {
    SimHarness h(full.substr(0, n));
    h.step(62);
    EXPECT_EQ(h.state()["screen"], "menu_room");
    EXPECT_TRUE(h.game_state().save == 1 || h.game_state().save == 12) << n;
  }
}

TEST(StartUp, ANameWithEveryAwkwardCharacterSurvivesWriteRestartAndRead) {
  const std::string name = "  \"Zoë\" = ; # [x] \\ 山田  ";
  SimHarness h;
  h.step(62);
  h.game_state().namelocal = name;
  h.game_state().save = 5;
  h.game_state().fintimer = 321;
  write_progress(h.rt(), h.game_state());
  SimHarness again(h.data.read("save.ini"));
  again.step(2);
  EXPECT_EQ(again.game_state().namelocal, name);
  EXPECT_EQ(again.game_state().save, 5);
  EXPECT_EQ(again.game_state().fintimer, 321);
}

// Keys held from the first frame, or pressed before the files are read (a
// key left down while the game starts), write nothing and switch nothing:
// the progress and the records stay byte for byte, the sound as it was.
TEST(StartUp, KeysHeldOrPressedWhileStartingChangeNoFile) {
  const std::string save = "[SAVE]\n1=4\n2=75\n3=Ann\n";
  const std::string records = "[SOUND]\nmuted=0\n[TOTAL]\nmoves=120\nhints=3\nplayed=600\n";
  const char* scripts[] = {
      "key down M\nkey down Enter\nkey down Escape\nkey down Tab\nkey down Space\nkey down R\nstep 80\n"
      "key up M\nkey up Enter\nkey up Escape\nkey up Tab\nkey up Space\nkey up R\nstep 2\n",
      "key M\nstep 81\n",  // pressed in frame 1, before the read of frame 2
  };
  for (const char* script : scripts) {
    SimHarness h(save);
    h.data.write("records.ini", records);
    h.run(script);
    EXPECT_EQ(h.rt().screen(), "menu_room") << script;
    EXPECT_EQ(h.data.read("save.ini"), save) << script;
    EXPECT_EQ(h.data.read("records.ini"), records) << script;
    const auto s = h.state();
    EXPECT_EQ(s["muted"], false) << script;
    EXPECT_TRUE(testing::instances_of(s, "sound_notice_o").empty()) << script;
    EXPECT_EQ(h.game_state().fintimer, 75) << script;
  }
  // Once read, M on the start-up screen switches as anywhere.
  SimHarness h(save);
  h.data.write("records.ini", records);
  h.run("step 2\nkey M\nstep 1\n");
  EXPECT_EQ(h.state()["muted"], true);
  EXPECT_NE(h.data.read("records.ini").find("moves=\"120\""), std::string::npos) << h.data.read("records.ini");
}

// Presses and releases the pointer over the reset control.
std::string tap_reset(SimHarness& h) {
  auto reset = testing::instances_of(h.state(), "reset_o").at(0);
  double x = reset["x"].get<double>(), y = reset["y"].get<double>();
  return "down " + std::to_string(x) + " " + std::to_string(y) + "\nstep 1\nup\nstep 1\n";
}

TEST(Reset, YesDeletesTheFileStopsEverySoundAndStartsOver) {
  SimHarness h("[SAVE]\n1=12\n2=345\n3=Ann\n");
  h.step(62);
  h.rt().play_sound("bg_m", true);
  h.state();  // clear the sound journal
  h.run(tap_reset(h));
  auto s = h.state();
  ASSERT_EQ(s["dialogs"].size(), 1u);
  EXPECT_EQ(s["dialogs"][0]["prompt"], "Are you sure you want to Reset?");
  EXPECT_EQ(s["dialogs"][0]["kind"], "yesno");
  EXPECT_EQ(s["sounds"]["started"], nlohmann::json::array({"botton"}));
  h.run("answer last yes\nstep 1\n");
  s = h.state();
  EXPECT_EQ(s["screen"], "goto_room");
  EXPECT_EQ(s["sounds"]["playing"], nlohmann::json::array());
  EXPECT_FALSE(h.data.exists("save.ini"));
  h.step(62);
  EXPECT_EQ(h.game_state().save, 1);
  EXPECT_EQ(h.game_state().fintimer, 0);
  EXPECT_EQ(h.game_state().namelocal, "gggg");
}

TEST(Reset, NoOrAnOlderQuestionChangesNothing) {
  SimHarness h("[SAVE]\n1=12\n");
  h.step(62);
  h.run(tap_reset(h));
  const int first = h.rt().last_dialog_id();
  h.run(tap_reset(h));
  const int second = h.rt().last_dialog_id();
  ASSERT_NE(first, second);
  h.run("answer " + std::to_string(first) + " yes\nstep 1\nanswer " + std::to_string(second) + " no\nstep 1\n");
  EXPECT_EQ(h.state()["screen"], "menu_room");
  EXPECT_TRUE(h.data.exists("save.ini"));
  h.run("answer " + std::to_string(second) + " yes\nstep 1\n");
  EXPECT_EQ(h.state()["screen"], "goto_room");
  EXPECT_FALSE(h.data.exists("save.ini"));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A progress file the game cannot take (too large here; unreadable ones are
// held to the same rule in the INI tests) is never written over that run:
// the game plays with the defaults and the file stays byte for byte.
TEST(StartUp, AProgressFileTooLargeToReadIsLeftAsItIs) {
  const std::string huge = "[SAVE]\n1=12\n2=345\n3=Ann\n" + std::string(kMaxStoredFile, ';');
  SimHarness h(huge);
  h.step(62);
  EXPECT_EQ(h.game_state().save, 1);
  EXPECT_EQ(h.game_state().namelocal, "gggg");
  // A first solve (by Skip) and a lost play both try to write.
  h.run("goto room1\nstep 70\ndown 450 50\nstep 1\nup\nstep 20\n");
  EXPECT_EQ(h.rt().screen(), "win_room");
  EXPECT_EQ(h.game_state().save, 2);
  h.run("goto room2\nstep 2\ndown 325 1150\nstep 1\nup\nstep 3\n");
  EXPECT_EQ(h.data.read("save.ini"), huge);
}

}  // namespace
}  // namespace zv
