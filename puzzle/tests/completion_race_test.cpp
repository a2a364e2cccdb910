// Presses in the frames around a level's completion, played frame by frame
// through the driver on level 1: whatever a quick player presses, the level
// ends once (won or given up), its seconds count once, and paus is 0 when the
// next screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "backends/headless/test_support.h"
#include "platform/ini.h"
#include "model/level_file.h"

namespace zv {
namespace {

// Frames are counted from the frame that handles the winning release
// (frame 0): its goal test runs in frame 20, the completion in frame 35.
enum class Control { Skip, GiveUp, Block };

struct Press {
  Control control;
  int frame;     // the press of Skip and of a block; the release of Give Up
  int hold = 1;  // frames until the release (Skip and block)
};

struct RaceCase {
  const char* name;
  bool winning_slide;
  std::vector<Press> presses;
  const char* screen;  // the screen that the level opens
};

std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

class Race {
 public:
  Race() : h_("[SAVE]\n1=1\n2=50\n3=Ann\n") {
    level_ = testing::shipped_level(1);
    h_.run("step 62\ngoto room1\nstep 1\n");
    auto skip = testing::instances_of(h_.state(), "objectSkipLevel").at(0)["bbox"];
    skip_ = at((skip[0].get<double>() + skip[2].get<double>()) / 2, (skip[1].get<double>() + skip[3].get<double>()) / 2);
  }

  // Plays all slides but the last, then queues the last one's press: the
  // next frame is frame -1 and its release is handled in frame 0.
  void play_up_to_the_last_slide(bool winning_slide) {
    ScreenPoint marker = level_marker(level_);
    for (std::size_t i = 0; i + 1 < level_.solution.size(); ++i) {
      ScreenPoint b = sliding_block(marker, level_.solution[i]);
      h_.run("down " + at(b.x, b.y) + "\nstep 1\nup\nstep 15\n");
      marker = b;
    }
    h_.step(60);  // the last slide comes after a few seconds
    ScreenPoint last = sliding_block(marker, level_.solution.back());
    block_ = at(marker.x, marker.y);  // where the last block slides to, beside the empty cell
    h_.run("down " + (winning_slide ? at(last.x, last.y) : std::string("600 1100")));
  }

  // The pointer lines due before frame f runs.
  std::string lines_for(const std::vector<Press>& presses, int f) const {
    std::string lines;
    for (const Press& p : presses) {
      switch (p.control) {
        case Control::Skip:
          if (f == p.frame) lines += "down " + skip_ + "\n";
          if (f == p.frame + p.hold) lines += "up\n";
          break;
        case Control::GiveUp:
          if (f == p.frame - 1) lines += "down 325 1150\n";
          if (f == p.frame) lines += "up\n";
          break;
        case Control::Block:
          if (f == p.frame) lines += "down " + block_ + "\n";
          if (f == p.frame + p.hold) lines += "up\n";
          break;
      }
    }
    return lines;
  }

  testing::SimHarness h_;
  LevelFile level_;
  std::string skip_, block_;
};

TEST(CompletionRace, TheLevelEndsOnceWhateverIsPressedAroundIt) {
  const RaceCase cases[] = {
      {"solved, nothing else", true, {}, "win_room"},
      // Skip: before the goal test (its completion falls on the test frame
      // at 5), in the test frame, after it, and on the completion frame.
      {"skip 5 frames after the release, held 16", true, {{Control::Skip, 5, 16}}, "win_room"},
      {"skip 6 after, held past the test", true, {{Control::Skip, 6, 16}}, "win_room"},
      {"skip 19 after, held past the test", true, {{Control::Skip, 19, 3}}, "win_room"},
      {"skip in the goal-test frame", true, {{Control::Skip, 20, 2}}, "win_room"},
      {"skip after the goal test", true, {{Control::Skip, 21, 2}}, "win_room"},
      {"skip in the completion frame", true, {{Control::Skip, 35, 2}}, "win_room"},
      // Give Up released: before the test (a real loss), in it, after it,
      // just before and in the completion frame.
      {"give up before the goal test", true, {{Control::GiveUp, 19}}, "lose_room"},
      {"give up in the goal-test frame", true, {{Control::GiveUp, 20}}, "win_room"},
      {"give up after the goal test", true, {{Control::GiveUp, 21}}, "win_room"},
      {"give up before the completion frame", true, {{Control::GiveUp, 34}}, "win_room"},
      {"give up in the completion frame", true, {{Control::GiveUp, 35}}, "win_room"},
      // Skip without a solved board, then Give Up in its completion frame.
      {"give up in the frame Skip completes", false, {{Control::Skip, 5, 2}, {Control::GiveUp, 20}}, "win_room"},
      {"give up in the frame before Skip completes", false, {{Control::Skip, 5, 2}, {Control::GiveUp, 19}},
       "win_room"},
      {"give up, then Skip in the same frame", false, {{Control::GiveUp, 5}, {Control::Skip, 5, 1}}, "lose_room"},
      // A block pressed: in the test frame, after it, in the completion frame.
      {"block in the goal-test frame", true, {{Control::Block, 20}}, "win_room"},
      {"block after the goal test", true, {{Control::Block, 21}}, "win_room"},
      {"block in the completion frame", true, {{Control::Block, 35}}, "win_room"},
  };
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Race race;
    race.play_up_to_the_last_slide(c.winning_slide);
    GameState& s = race.h_.game_state();
    race.h_.run("step 1\nup\n");
    int total_changes = 0;
    double seconds_added = 0, last_total = s.fintimer;
    int f = 0;
    for (; f < 120 && race.h_.rt().screen() == "room1"; ++f) {
      race.h_.run(race.lines_for(c.presses, f) + "step 1");
      if (s.fintimer != last_total) {
        ++total_changes;
        seconds_added = s.fintimer - last_total;
        EXPECT_EQ(seconds_added, s.time1) << "frame " << f;
        last_total = s.fintimer;
      }
    }
    ASSERT_EQ(race.h_.rt().screen(), c.screen) << "frame " << f;
    EXPECT_EQ(s.paus, 0);
    if (std::string(c.screen) == "lose_room") race.h_.step(1);  // the lost play is added and saved
    if (s.fintimer != last_total) ++total_changes;
    EXPECT_EQ(total_changes, 1) << "the level's seconds count once";
    EXPECT_GT(s.fintimer, 50);
    const bool won = std::string(c.screen) == "win_room";
    EXPECT_EQ(s.save, won ? 2 : 1);
    IniData file = parse_ini(race.h_.data.read("save.ini"));
    EXPECT_EQ(file["SAVE"]["1"], won ? "2" : "1");
    EXPECT_EQ(file["SAVE"]["2"], std::to_string(int(s.fintimer)));
    EXPECT_EQ(file["SAVE"]["3"], "Ann");
    // The result screen routes to level select, where the total is the saved
    // one and the next level plays.
    race.h_.step(200);
    EXPECT_EQ(race.h_.rt().screen(), "menu2_1_room");
    EXPECT_EQ(s.paus, 0);
    EXPECT_EQ(s.fintimer, std::stod(file["SAVE"]["2"]));
  }
}

// A block pressed before the goal test slides back: the level is not
// solved, nothing ends and nothing is written.
TEST(CompletionRace, ABlockPressedBeforeTheTestUnsolvesTheBoard) {
  Race race;
  race.play_up_to_the_last_slide(true);
  const std::string file_before = race.h_.data.read("save.ini");
  race.h_.run("step 1\nup\n");
  const std::vector<Press> presses = {{Control::Block, 16}};
  for (int f = 0; f < 120; ++f) race.h_.run(race.lines_for(presses, f) + "step 1");
  EXPECT_EQ(race.h_.rt().screen(), "room1");
  EXPECT_EQ(race.h_.game_state().paus, 0);
  EXPECT_EQ(race.h_.game_state().fintimer, 50);
  EXPECT_EQ(race.h_.data.read("save.ini"), file_before);
}

}  // namespace
}  // namespace zv
