// Play beyond the pointer, through the driver's script as a player would:
// slides by key, undo, restart, hints, pause, stars and bests, and that none
// of it acts while a level completes. Level 1 of the game's own levels:
//   B B Y P      marker at (150, 400), cells 100 apart from (150, 200);
//   P P B B      its recorded solution LDLL is the optimum (par 4).
//   o R R Y
#include <gtest/gtest.h>

#include "game/text.h"
#include "model/level_file.h"
#include "model/solver.h"
#include "backends/headless/test_support.h"
#include "platform/ini.h"
#include "puzzle/hint.h"
#include "puzzle/level_actions.h"

namespace zv {
namespace {

using nlohmann::json;
using testing::SimHarness;
using testing::instances_of;

// Level 1, open for 30 frames in a game started without a save file, for tests that play it by
// script lines. The marker's place stands for the empty cell.
struct Level1 {
  SimHarness h;
  explicit Level1(std::optional<std::string> records = std::nullopt) : h(std::nullopt, 5) {
    if (records) h.data.write("records.ini", *records);
    h.run("step 70\ngoto room1\nstep 30");
  }
  json marker() { return instances_of(h.state(), "object4").at(0); }
  std::pair<int, int> empty() {
    json m = marker();
    return {m["x"].get<int>(), m["y"].get<int>()};
  }
  GameState& state() { return h.game_state(); }
  // Sends key names split at spaces and lets 16 frames pass after each, so that its slide ends
  // before the next key; a key during a slide is ignored. A combination such as Ctrl+Z has no
  // space and stays whole.
  void keys(const std::string& names) {
    for (std::size_t at = 0; at < names.size();) {
      std::size_t space = names.find(' ', at);
      if (space == std::string::npos) space = names.size();
      h.run("key " + names.substr(at, space - at) + "\nstep 16");
      at = space + 1;
    }
  }
};

TEST(LevelKeys, ArrowsAndWasdSlideTheBlockBesideTheEmptyCellInTheirDirection) {
  // A key names the way the block goes, so the empty cell goes the other way. For Left Down Left
  // Left it passes (250, 400), (250, 300) and (350, 300) and ends at (450, 300). A key with no
  // block to slide adds no move.
  struct Case {
    const char* keys;
    std::pair<int, int> empty;
    int moves;
  } cases[] = {
      {"Left", {250, 400}, 1},   // the red block right of the empty cell moves left
      {"A", {250, 400}, 1},
      {"Right", {150, 400}, 0},  // nothing stands left of the empty cell
      {"Up", {150, 400}, 0},     // nor below it
      {"Down", {150, 300}, 1},   // the purple block above it moves down
      {"S", {150, 300}, 1},
      {"Left Right", {150, 400}, 2},
      {"D W", {150, 400}, 0},
      {"Left Down Left Left", {450, 300}, 4},
  };
  for (const Case& c : cases) {
    Level1 l;
    l.keys(c.keys);
    EXPECT_EQ(l.empty(), c.empty) << c.keys;
    EXPECT_EQ(l.state().visit.moves, c.moves) << c.keys;
  }
}

TEST(LevelKeys, ASlidingBlockIgnoresKeysAndSlidesByKeyStartTheGoalTest) {
  Level1 l;
  // Right comes in the middle of the slide. Were it taken afterwards, the red block would go back,
  // the empty cell would end at (150, 400) and moves would be 2.
  l.h.run("key Left\nstep 5\nkey Right\nstep 20");
  EXPECT_EQ(l.empty(), std::make_pair(250, 400)) << "the block was still sliding";
  EXPECT_EQ(l.state().visit.moves, 1);
  // Together with the Left above this is the whole solution. The last key is handled in the first
  // of its 16 frames, so 15 have passed since then and the 5 below reach the goal test.
  l.keys("Down Left Left");
  l.h.step(4);
  EXPECT_EQ(l.state().paus, 0);
  l.h.step(1);  // 20 frames after the last key
  EXPECT_EQ(l.state().paus, 1);
}

TEST(LevelKeys, UndoSlidesTheLastBlockBackAsAMoveAndRestartGoesBackToTheStart) {
  for (const char* undo : {"U", "Backspace", "Ctrl+Z"}) {
    Level1 l;
    l.keys("Left Down");
    // After two moves the first undo counts as the third and the next as the fourth. With the
    // history empty the key does nothing and the count stays 4.
    l.keys(undo);
    EXPECT_EQ(l.empty(), std::make_pair(250, 400)) << undo;
    EXPECT_EQ(l.state().visit.moves, 3) << undo;
    l.keys(undo);
    EXPECT_EQ(l.empty(), std::make_pair(150, 400)) << undo;
    l.keys(undo);  // nothing left to undo
    EXPECT_EQ(l.state().visit.moves, 4) << undo;
  }
  Level1 l;
  l.h.run("key Z\nstep 16");
  EXPECT_EQ(l.state().visit.moves, 0) << "Z alone is no undo";
  const json start = l.h.state();
  l.keys("Left Down Left");
  const double seconds = l.state().time1;
  // One frame is enough because the blocks are put back at once, without sliding. The move count
  // returns to 0, but the time does not.
  l.h.run("key R\nstep 1");
  EXPECT_EQ(l.state().visit.moves, 0);
  EXPECT_EQ(l.empty(), std::make_pair(150, 400));
  for (const char* kind : {"blo_o", "red_o", "ylo_o", "prpl_o"}) {
    auto before = instances_of(start, kind), after = instances_of(l.h.state(), kind);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(before[i]["x"], after[i]["x"]) << kind;
      EXPECT_EQ(before[i]["y"], after[i]["y"]) << kind;
    }
  }
  l.h.step(60);
  EXPECT_GT(l.state().time1, seconds) << "the timer goes on";
}

TEST(LevelStars, ParAndHalfOfParRoundedUp) {
  // Up to par earns three stars, up to one and a half times par two, and more than that one. For
  // par 4 the second limit is 6; for par 5 it is 7.5, taken up to 8. A hint allows two at the
  // most.
  struct Case {
    int moves, par;
    bool hinted;
    int stars;
  } cases[] = {{4, 4, false, 3}, {3, 4, false, 3}, {4, 4, true, 2}, {6, 4, false, 2},
               {7, 4, false, 1}, {8, 5, false, 2}, {9, 5, false, 1}, {40, 5, true, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(stars_for(c.moves, c.par, c.hinted), c.stars) << c.moves << " of par " << c.par;
}

TEST(LevelStars, ASolveKeepsItsStarsAndBestsAndTheWonScreenShowsThem) {
  Level1 l;
  EXPECT_EQ(l.state().visit.par, 4);
  l.keys("Left Right Left Down Left Left");  // 6 moves: 2 stars
  l.h.step(40);
  json s = l.h.state();
  EXPECT_EQ(s["screen"], "win_room");
  EXPECT_EQ(s["stars"], 2);
  EXPECT_EQ(s["records"]["LEVEL1"]["stars"], "2");
  EXPECT_EQ(s["records"]["LEVEL1"]["moves"], "6");
  EXPECT_EQ(s["records"]["TOTAL"]["moves"], "6");
  std::vector<std::string> texts;
  for (const json& t : s["texts"]) texts.push_back(t["text"]);
  const std::string time = String_Timer(l.state().time1);
  EXPECT_EQ(texts, (std::vector<std::string>{"You Win", "Your Time Is  " + time, "Moves 6", "Best Time " + time,
                                             "Fewest Moves 6"}));
  // A better replay keeps the best of each; a worse one keeps them too.
  l.h.run("step 200\ngoto room1\nstep 30");
  // Four moves are par, so the stars and the fewest moves improve. The total adds both plays, 6 +
  // 4 = 10, while the level's own record keeps the lower count.
  l.keys("Left Down Left Left");
  l.h.step(40);
  s = l.h.state();
  EXPECT_EQ(s["records"]["LEVEL1"]["stars"], "3");
  EXPECT_EQ(s["records"]["LEVEL1"]["moves"], "4");
  EXPECT_EQ(s["records"]["TOTAL"]["moves"], "10");
  // The level button shows them: three earned stars under its number.
  l.h.run("step 200\ngoto menu2_1_room\nstep 1");
  // An earned star is drawn with frame 1 and an unearned one with frame 0, so the sum of the
  // frames counts the earned ones.
  int earned = 0;
  for (const DrawCommand& c : l.h.rt().draw_list())
    if (auto* sprite = std::get_if<SpriteCommand>(&c); sprite && sprite->sprite == "rating_s") earned += sprite->frame;
  EXPECT_EQ(earned, 3 + 1) << "no_1's three stars and the group's star";
}

TEST(LevelHint, MarksTheBlockToSlideForTwoSecondsAndCostsTheThirdStar) {
  Level1 l;
  l.h.run("key H\nstep 1");
  auto marks = instances_of(l.h.state(), kHintMarkKind);
  ASSERT_EQ(marks.size(), 1u);
  // Level 1 has two shortest solutions from its start: L (the red block right
  // of the empty cell, its arrow pointing left) and D (the purple one above).
  const std::pair<int, int> left{250, 400}, down{150, 300};
  const std::pair<int, int> at{marks[0]["x"].get<int>(), marks[0]["y"].get<int>()};
  EXPECT_TRUE(at == left || at == down) << at.first << "," << at.second;
  // Angles run counterclockwise from the right: 180 points left and 270 points down.
  EXPECT_EQ(marks[0]["angle"], at == left ? 180 : 270);
  // The frame stepped above was the mark's first, so these complete its kHintFrames frames and the
  // next one removes it.
  l.h.step(kHintFrames - 1);
  EXPECT_EQ(instances_of(l.h.state(), kHintMarkKind).size(), 1u);
  l.h.step(1);
  EXPECT_TRUE(instances_of(l.h.state(), kHintMarkKind).empty()) << "two seconds";
  l.keys("Left Down Left Left");
  l.h.step(40);
  EXPECT_EQ(l.state().visit.stars, 2);
  EXPECT_EQ(l.h.state()["records"]["LEVEL1"]["hints"], "1");
}

// Following the hints from a board half-way through a long level reaches
// the goal, never by a longer way than the one known at the start.
TEST(LevelHint, FollowingTheHintsSolvesTheLevel) {
  for (int n : {5, 20, 35}) {
    const LevelFile level = testing::shipped_level(n);
    const GoalPattern goal = GoalPattern::from_grid(level.goal);
    const std::size_t half = level.solution.size() / 2;
    // Plays the first half of the recorded solution on the board model; the rest of it is a known
    // way to the goal from there.
    Board board = *Board::from_grid(level.board).apply_all(level.solution.substr(0, half));
    std::string known = level.solution.substr(half);
    std::size_t slides = 0;
    while (!goal_met(board, goal) && slides <= known.size()) {
      auto hint = hint_move(board, goal, known);
      ASSERT_TRUE(hint) << n;
      board = *board.apply(hint->first);
      // Keeps known a way to the goal from the new board: take the hinted slide back, then go on
      // as before. Were a hint just the first letter of known, the next one would undo this one,
      // so reaching the goal needs hint_move to find something shorter.
      known = std::string(1, move_letter(opposite(hint->first))) + known;
      ++slides;
    }
    EXPECT_TRUE(goal_met(board, goal)) << "level " << n;
    EXPECT_LE(slides, level.solution.size() - half) << "level " << n;
  }
}

TEST(LevelPause, HoldsTheTimerTheSlidesAndTheEffectsBehindAPanel) {
  for (const char* key : {"P", "Escape", "Pause"}) {
    Level1 l;
    l.h.run("key Left\nstep 3");
    const json before = l.h.state();
    l.h.run(std::string("key ") + key + "\nstep 1");
    const json at = l.h.state();
    // The press lands on the block right of the empty cell, which would be free to slide if play
    // were running, and 200 running frames would add at least three seconds to the timer.
    l.h.run("step 200\ndown 350 400\nstep 5");
    json held = l.h.state();
    EXPECT_EQ(held["paused"], true) << key;
    EXPECT_EQ(held["time1"], before["time1"]) << key;
    EXPECT_EQ(instances_of(held, "red_o"), instances_of(at, "red_o")) << key << ": the slide stands still";
    EXPECT_EQ(instances_of(held, "star_o"), instances_of(at, "star_o")) << key;
    EXPECT_EQ(held["moves"], 1) << key << ": the board takes no press";
    EXPECT_EQ(instances_of(held, kPausePanelKind).size(), 1u);
    EXPECT_EQ(held["texts"].back()["text"], "Paused");
    l.h.run("up\nstep 1");
    EXPECT_EQ(l.h.state()["paused"], false) << key << ": a tap resumes";
    l.h.run("key P\nstep 1\nkey Space\nstep 1");
    EXPECT_EQ(l.h.state()["paused"], false) << key << ": a key resumes";
    // The slide stopped part-way now runs to its end, so a pause holds it and does not drop it.
    l.h.step(15);
    EXPECT_EQ(l.empty(), std::make_pair(250, 400));
  }
}

// The controller cannot hear a release while the game is held; the pause
// panel does, and the goal test starts as play resumes.
TEST(LevelPause, AReleaseWhilePausedStartsTheGoalTestOnResuming) {
  Level1 l;
  l.keys("Left Down Left");
  const auto [x, y] = l.empty();
  // The empty cell is at (350, 300), and the block to its right ends the solution. Its slide is
  // over within 30 frames, but with the pointer still down no goal test starts.
  l.h.run("down " + std::to_string(x + 100) + " " + std::to_string(y) + "\nstep 30");   // the last slide, held on
  ASSERT_EQ(l.state().visit.moves, 4);
  l.h.run("key P\nstep 5\nup\nstep 30");
  EXPECT_EQ(l.state().paus, 0) << "no goal test while paused";
  // The frame that resumes counts as the frame of the release, so the test is due 20 frames after
  // it: not within these 20 steps but in the next one.
  l.h.run("key Space\nstep 20");
  EXPECT_EQ(l.state().paus, 0);
  l.h.step(1);
  EXPECT_EQ(l.state().paus, 1) << "solved, 20 frames after play resumed";
}

TEST(LevelPause, ATapResumesAndTheWindowLosingFocusPausesOnlyALevel) {
  Level1 l;
  // Pressed while play still runs; its release comes after the pause, so the two do not make a tap
  // on the panel.
  l.h.run("down 600 1100\nstep 1");
  l.h.sim->app().pause_by_itself();
  l.h.run("step 1\nup\nstep 1");
  EXPECT_EQ(l.h.state()["paused"], true) << "a press from before the pause does not resume";
  l.h.run("down 325 600\nstep 1\nup\nstep 1");
  EXPECT_EQ(l.h.state()["paused"], false);
  l.h.run("goto menu_room\nstep 1");
  l.h.sim->app().pause_by_itself();
  l.h.step(1);
  EXPECT_EQ(l.h.state()["paused"], false);
}

TEST(LevelControls, NothingNewActsWhileTheLevelCompletes) {
  Level1 l;
  l.keys("Left");
  Object* skip = l.h.rt().first("objectSkipLevel");
  ASSERT_TRUE(skip);
  // Skip finishes the level without a solved board, which starts the 15 frames in which the
  // controls below must do nothing.
  l.h.run("down 450 60\nstep 1\nup\nstep 1");
  ASSERT_EQ(l.state().paus, 1);
  const json before = l.h.state();
  // No step is asked for here, so the keys wait for the frames below. The two taps take four
  // frames, which keeps all of this input inside the 15.
  for (const char* key : {"Left", "U", "Ctrl+Z", "R", "H", "P", "M", "Tab", "Enter", "Escape"})
    l.h.run(std::string("key ") + key);
  l.h.run("down 70 1150\nstep 1\nup\nstep 1\ndown 580 1150\nstep 1\nup\nstep 1");
  const json after = l.h.state();
  for (const char* field : {"moves", "hints", "paused", "muted"}) EXPECT_EQ(after[field], before[field]) << field;
  EXPECT_TRUE(instances_of(after, kHintMarkKind).empty());
  EXPECT_TRUE(instances_of(after, "focus_o").empty());
}

// The goal test runs before the keys of its frame: a key in that very frame
// finds the level ended and the solve's moves and stars stand.
TEST(LevelControls, AKeyInTheFrameOfTheWinningGoalTestComesTooLate) {
  for (const char* key : {"U", "R", "H", "P", "Right"}) {
    Level1 l;
    l.keys("Left Down Left Left");
    // The last key's 16 frames and these 4 end in frame 19 after it, so the new key is handled in
    // frame 20, together with the goal test.
    l.h.run(std::string("step 4\nkey ") + key + "\nstep 1");
    ASSERT_EQ(l.state().paus, 1) << key;
    EXPECT_EQ(l.state().visit.moves, 4) << key;
    EXPECT_EQ(l.state().visit.stars, 3) << key;
    EXPECT_FALSE(l.h.rt().hold_requested()) << key;
    l.h.step(20);
    EXPECT_EQ(l.h.state()["screen"], "win_room") << key;
  }
}

TEST(LevelControls, TheControlsAtTheFootActOnRelease) {
  Level1 l;
  l.keys("Left Down");
  l.h.run("down 70 1150\nstep 1\nup\nstep 16");  // Undo
  EXPECT_EQ(l.empty(), std::make_pair(250, 400));
  l.h.run("down 185 1150\nstep 1\nup\nstep 1");  // Restart
  EXPECT_EQ(l.state().visit.moves, 0);
  l.h.run("down 465 1150\nstep 1\nup\nstep 1");  // Hint
  EXPECT_EQ(instances_of(l.h.state(), kHintMarkKind).size(), 1u);
  l.h.run("down 580 1150\nstep 1\nup\nstep 1");  // Pause
  EXPECT_EQ(l.h.state()["paused"], true);
}

TEST(Records, MuteIsKeptAndTheResetClearsTheBestsButNotTheSound) {
  // Carries records.ini from the first game to the second, since each harness has data of its own.
  testing::TempDir data;
  {
    SimHarness h(std::nullopt, 5);
    h.run("step 70\nkey M\nstep 1");
    EXPECT_EQ(h.state()["muted"], true);
    data.write("records.ini", h.data.read("records.ini"));
  }
  SimHarness h(std::nullopt, 5);
  h.data.write("records.ini", data.read("records.ini") + "[LEVEL3]\nsolved=1\nstars=3\ntime=20\nmoves=9\n");
  h.run("step 70");
  EXPECT_EQ(h.state()["muted"], true) << "read at start-up";
  EXPECT_EQ(h.sim->game().records().total_stars(), 3);
  Object* reset = h.rt().first("reset_o");
  ASSERT_TRUE(reset);
  // The reset asks first, and the script answers yes. Afterwards LEVEL3 is gone and the totals are
  // 0, while the muted entry stays.
  h.run("down 110 1140\nstep 1\nup\nstep 1\nanswer last yes\nstep 2");
  const json s = h.state();
  EXPECT_EQ(s["records"], json::parse(R"({"SOUND": {"muted": "1"}, "TOTAL": {"hints": "0", "moves": "0", "played": "0"}})"));
  EXPECT_EQ(h.sim->game().records().total_stars(), 0);
}

TEST(Keyboard, TabMovesTheFocusEnterPressesItEscapeGoesBack) {
  SimHarness h(std::nullopt, 5);
  h.run("step 70\ngoto menu2_1_room\nstep 1\nkey Tab\nstep 1");
  auto focus = instances_of(h.state(), "focus_o");
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0]["focused"], h.rt().first("back_o")->id());
  // The first Tab reaches no_1. Shift+Tab then goes back to back_o and Tab forward again, both
  // before the next frame, so waiting keys act in the order they were sent.
  h.run("key Tab\nstep 1\nkey Shift+Tab\nkey Tab\nstep 1");
  EXPECT_EQ(instances_of(h.state(), "focus_o")[0]["focused"], h.rt().first("no_1")->id());
  h.run("key Enter\nstep 2");
  EXPECT_EQ(h.state()["screen"], "room1");
  h.run("goto menu2_1_room\nstep 1\nkey Escape\nstep 2");
  EXPECT_EQ(h.state()["screen"], "menu_room");
  h.run("goto stats_room\nstep 1\nkey Escape\nstep 2");
  EXPECT_EQ(h.state()["screen"], "menu_room");
}

}  // namespace
}  // namespace zv
