// The goal test after each release, finish_stg, completion, the level timer and Skip.
#include "game/progress.h"
#include "platform/ini.h"
#include "puzzle/tests/board_fixture.h"

namespace zv {
namespace {

using testing::BoardTest;

// One slide right solves it: red (250, 350) → (350, 350).
const std::vector<Placement> kBoard = {
    {"red_o", 250, 350, ""}, {"object4", 350, 350, ""}, {"blo_o", 150, 350, ""}, {"time_stg_o", 0, 0, ""}};
const std::vector<GoalEntry> kGoal = {{"red_o", 350, 350}};

class GoalTest : public BoardTest {
 protected:
  // Takes two frames: the press is handled in the first and the release in the second. Frame
  // counts in the tests start from that second frame, so a goal test due 20 frames after the
  // release comes 20 steps after tap returns.
  void tap(double x, double y) {
    press(x, y);
    step();
    release(x, y);
    step();
  }
  // Presses inside the red block beside the empty cell and gives the slide 15 frames to end.
  // Fifteen of the 20 frames before the goal test have then passed, so callers reach the test with
  // step(5).
  void slide_red() {
    tap(255, 355);
    step(15);
  }
  bool finished() { return state().paus == 1; }
};

TEST_F(GoalTest, AReleaseThatMovedNothingStartsATest) {
  open({{"red_o", 350, 350, ""}, {"object4", 250, 350, ""}}, kGoal);
  step(30);
  EXPECT_FALSE(finished()) << "no test without a release";
  tap(600, 1100);  // beside the board
  step(19);
  EXPECT_FALSE(finished());
  step(1);
  EXPECT_TRUE(finished()) << "20 frames after the release";
}

TEST_F(GoalTest, ReleasesLessThanTwentyFramesApartGiveOneTestAfterTheLast) {
  open({{"red_o", 350, 350, ""}, {"object4", 250, 350, ""}}, kGoal);
  // With the first release as frame 0, the second falls in frame 11 and the third in frame 27.
  // Tests counted from the first two would come in frames 20 and 31 and find the solved board, but
  // each release restarts the wait, so the one test runs in frame 47.
  tap(600, 1100);
  step(9);
  tap(600, 1100);
  step(14);
  tap(600, 1100);  // released in this tap's second frame
  step(19);
  EXPECT_FALSE(finished());
  step(1);
  EXPECT_TRUE(finished());
}

TEST_F(GoalTest, APatternMetWhileThePointerIsHeldIsTestedAfterTheRelease) {
  open(kBoard, kGoal);
  press(255, 355);
  step(60);  // slid long ago, still held
  EXPECT_FALSE(finished());
  release(255, 355);
  step(20);  // the frame of the release and 19 more
  EXPECT_FALSE(finished());
  step(1);
  EXPECT_TRUE(finished());
}

TEST_F(GoalTest, ABlockInMidSlideSatisfiesNoEntry) {
  open(kBoard, kGoal);
  tap(600, 1100);   // the wait starts
  step(8);
  press(255, 355);  // the slide starts ten frames later and is still going at the test
  step(12);
  EXPECT_FALSE(finished());
  // The slide ends within these frames, but the pointer is still down, so no new test starts until
  // the release below.
  step(20);
  release(255, 355);
  step(21);
  EXPECT_TRUE(finished()) << "the next release tests again";
}

TEST_F(GoalTest, OnlyTheNamedColourCountsAndUnnamedBlocksNeverMatter) {
  open({{"blo_o", 350, 350, ""}, {"object4", 250, 350, ""}, {"red_o", 450, 450, ""}}, kGoal);
  tap(600, 1100);
  step(30);
  EXPECT_FALSE(finished()) << "a blue block on a red entry";
  // The goal names one cell, so the green and yellow blocks elsewhere have no say. Opening a
  // second board here works because the first one left paus at 0.
  open({{"red_o", 350, 350, ""}, {"object4", 250, 350, ""}, {"grn_o", 150, 150, ""}, {"ylo_o", 450, 350, ""}},
       kGoal);
  tap(600, 1100);
  step(30);
  EXPECT_TRUE(finished());
}

TEST_F(GoalTest, FinishFreezesTheBoardAndLooksSolved) {
  open(kBoard, kGoal);
  h_.state();  // clear the sound journal
  slide_red();
  step(5);
  EXPECT_TRUE(finished());
  for (const char* kind : {"red_o", "blo_o"}) EXPECT_EQ(at(kind).sprite, "sprite29");
  EXPECT_EQ(h_.state()["sounds"]["started"], nlohmann::json::array({"win_m"}));
  press(155, 355);  // the blue block could slide into the gap, but the board is frozen
  step(3);
  EXPECT_EQ(at("blo_o").x, 150);
}

// One row of the completion table: file_written tells whether the solve must rewrite save.ini, and
// paus_after is the value left once the next screen is open.
struct CompletionCase {
  const char* name;
  int level;
  double save_before;
  double save_after;
  bool file_written;
  const char* next_screen;
  double paus_after;
};

TEST_F(GoalTest, CompletionRaisesProgressOnlyOnTheFirstSolve) {
  const CompletionCase cases[] = {
      {"first solve", 3, 3, 4, true, "win_room", 0},
      {"replay", 3, 9, 9, false, "win_room", 0},
      {"last level", 45, 45, 46, true, "win_final_room", 1},
  };
  for (const CompletionCase& c : cases) {
    // The old file differs from memory in seconds and name, so a rewrite is plain to see: for the
    // first solve 3, 5 and Old become 4, 102 and Ann. A replay must leave the file exactly as
    // written here.
    h_.data.write("save.ini", "[SAVE]\n1=" + std::to_string(int(c.save_before)) + "\n2=5\n3=Old\n");
    const std::string before = h_.data.read("save.ini");
    open(kBoard, kGoal, c.level, c.save_before);
    state().fintimer = 100;
    state().namelocal = "Ann";
    // These frames, the 2 of the tap and the 20 up to the goal test make 152, which is 2 whole
    // seconds of 60 frames, so the total goes from 100 to 102.
    step(130);  // time1 reaches 2
    slide_red();
    step(5);
    ASSERT_TRUE(finished()) << c.name;
    EXPECT_EQ(state().fintimer, 102) << c.name;
    // Completion comes 15 frames after the goal test: 14 still show the board, one more opens the
    // next screen.
    step(14);
    EXPECT_EQ(h_.rt().screen().rfind("board", 0), 0u) << c.name << ": still on the level";
    step(1);
    EXPECT_EQ(h_.rt().screen(), c.next_screen) << c.name;
    EXPECT_EQ(state().save, c.save_after) << c.name;
    EXPECT_EQ(state().paus, c.paus_after) << c.name;
    if (c.file_written) {
      IniData d = parse_ini(h_.data.read("save.ini"));
      EXPECT_EQ(d["SAVE"]["1"], std::to_string(int(c.save_after))) << c.name;
      EXPECT_EQ(d["SAVE"]["2"], "102") << c.name;
      EXPECT_EQ(d["SAVE"]["3"], "Ann") << c.name;
    } else {
      EXPECT_EQ(h_.data.read("save.ini"), before) << c.name;
    }
    state().paus = 0;
  }
}

TEST_F(GoalTest, ALevelCountsWholeMinutesOfSixtyFrames) {
  // The frames are counted from the opened board to the goal test, and part seconds are dropped:
  // 40 frames give 0, and 150 frames, two and a half seconds, give 2.
  struct Case {
    int frames_before_finish;
    double seconds;
  } cases[] = {{40, 0}, {150, 2}};
  for (const Case& c : cases) {
    state().fintimer = 0;
    state().paus = 0;
    open(kBoard, kGoal);
    // finish_stg runs 20 frames after the release, which is the tap's second frame.
    step(c.frames_before_finish - 22);
    // The tap takes 2 frames and the goal test comes 20 later, which are the 22 taken off above:
    // 18 + 2 + 20 = 40.
    tap(255, 355);
    step(19);
    EXPECT_FALSE(finished());
    step(1);
    ASSERT_TRUE(finished()) << h_.state().dump();
    EXPECT_EQ(state().fintimer, c.seconds);
    bool shown = false;
    const auto s = h_.state();
    for (const auto& t : s["texts"])
      if (t["x"] == 200 && t["y"] == 50) shown = t["text"] == std::to_string(int(c.seconds));
    EXPECT_TRUE(shown) << c.seconds;
  }
}

TEST_F(GoalTest, TheLevelTimerFurnishesTheScreen) {
  open({{"time_stg_o", 10, 20, ""}});
  auto s = h_.state();
  auto timer = testing::instances_of(s, "time_stg_o").at(0);
  EXPECT_EQ(timer["x"], 190);
  EXPECT_EQ(timer["y"], 50);
  EXPECT_EQ(timer["depth"], -1000);
  auto star = testing::instances_of(s, "star_o").at(0);
  EXPECT_EQ(star["x"], -50);
  EXPECT_EQ(star["depth"], 200);
  EXPECT_EQ(testing::instances_of(s, "black_fade_in_o").size(), 1u);
  auto skip = testing::instances_of(s, "objectSkipLevel").at(0);
  EXPECT_EQ(skip["x"], 450);
  EXPECT_EQ(skip["depth"], 0);
  // Creation order: overlay, star, then the Skip control.
  std::vector<std::string> order;
  for (const auto& i : s["instances"]) order.push_back(i["kind"]);
  auto pos = [&](const char* k) { return std::find(order.begin(), order.end(), k) - order.begin(); };
  EXPECT_LT(pos("time_stg_o"), pos("black_fade_in_o"));
  EXPECT_LT(pos("black_fade_in_o"), pos("star_o"));
  EXPECT_LT(pos("star_o"), pos("objectSkipLevel"));
  step(1);
  // Its text is white, label font, centred, and those settings stay in force.
  const auto after = h_.state();
  const auto& text = after["texts"].at(0);
  EXPECT_EQ(text["text"], "0");
  EXPECT_EQ(text["color"], "#ffffff");
  EXPECT_EQ(text["font"], "font0");
  EXPECT_EQ(text["halign"], "center");
  EXPECT_EQ(h_.rt().canvas().settings().color, kWhite);
}

// Presses the Skip control where the state shows it.
void press_skip(testing::SimHarness& h) {
  auto skip = testing::instances_of(h.state(), "objectSkipLevel");
  // A failed assertion here leaves this helper, not the calling test, and keeps skip[0] from
  // reading an empty list.
  ASSERT_EQ(skip.size(), 1u);
  auto box = skip[0]["bbox"];
  double x = (box[0].get<double>() + box[2].get<double>()) / 2;
  double y = (box[1].get<double>() + box[3].get<double>()) / 2;
  h.rt().post_pointer({PointerPhase::Down, x, y});
  h.step(1);
  h.rt().post_pointer({PointerPhase::Up, x, y});
  h.step(1);
}

TEST_F(GoalTest, SkipCompletesAnUnsolvedLevelOnceAndIsGone) {
  open(kBoard, kGoal, 3, 3);
  step(70);
  auto skip = testing::instances_of(h_.state(), "objectSkipLevel").at(0)["bbox"];
  press_skip(h_);
  EXPECT_TRUE(finished());
  EXPECT_EQ(state().fintimer, 1);
  EXPECT_TRUE(testing::instances_of(h_.state(), "objectSkipLevel").empty());
  // A second press where it stood reaches nothing.
  press(skip[0].get<double>() + 5, skip[1].get<double>() + 5);
  step(1);
  release(skip[0].get<double>() + 5, skip[1].get<double>() + 5);
  // Skip acts on its press. Counting that as frame 0, its release is frame 1, the second press
  // frame 2, and these 13 end in frame 15, where completion opens the next screen.
  step(13);
  EXPECT_EQ(state().fintimer, 1);
  EXPECT_EQ(h_.rt().screen(), "win_room");
  EXPECT_EQ(state().save, 4);
}

TEST(Skip, HiddenOnALevelAlreadySolved) {
  // The saved progress is the next level to solve: with 1, level 1 is still open; with 2 or 46 it
  // is already behind the player.
  struct Case {
    double save;
    bool shown;
  } cases[] = {{1, true}, {2, false}, {46, false}};
  for (const Case& c : cases) {
    testing::SimHarness h("[SAVE]\n1=" + std::to_string(int(c.save)) + "\n");
    h.run("step 62\ngoto room1\nstep 1\n");
    EXPECT_EQ(testing::instances_of(h.state(), "objectSkipLevel").size(), c.shown ? 1u : 0u) << c.save;
  }
}

TEST_F(GoalTest, AReplaysSecondsLiveInMemoryUntilALaterWrite) {
  // Written before open, whose first call runs the start-up frames that read this file; the 52
  // seconds below are its 50 plus 2 for this play.
  h_.data.write("save.ini", "[SAVE]\n1=3\n2=50\n3=Ann\n");
  open(kBoard, kGoal, 1, 3);
  step(120);
  slide_red();
  step(20);
  EXPECT_EQ(state().fintimer, 52);
  EXPECT_EQ(state().save, 3);
  h_.run("goto goto_room\nstep 1\nstep 2\n");
  EXPECT_EQ(state().fintimer, 50) << "the file knows nothing of the replay";
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(GoalTest, SkipIsIgnoredWhileTheLevelIsAlreadyCompleting) {
  open(kBoard, kGoal, 3, 3);
  step(70);
  slide_red();
  step(5);
  ASSERT_TRUE(finished());
  const double total = state().fintimer;
  press_skip(h_);  // within the 15 frames of completion
  EXPECT_EQ(state().fintimer, total) << "the level's seconds count once";
  // The helper's two frames and these 13 make the 15 from goal test to completion, so the ignored
  // press does not delay the end either.
  step(13);
  EXPECT_EQ(h_.rt().screen(), "win_room");
}

}  // namespace
}  // namespace zv
