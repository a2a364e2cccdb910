// Made and shared levels through the headless game: a level made on the
// editor by keys alone, checked, played and shared; a shared code played to
// its end as a level is, without touching progress, the total time, the
// records or the leaderboard; codes refused for each reason, changing
// nothing; a link that opens the game on its level; and a check that runs a
// slice a frame.
#include <gtest/gtest.h>

#include <string>

#include "backends/headless/test_support.h"
#include "maker/maker.h"
#include "model/level_code.h"

namespace zv {
namespace {

using nlohmann::json;

constexpr const char* kProgress = "[SAVE]\n1=7\n2=300\n3=Maker\n";
constexpr const char* kRecords = "[LEVEL2]\nsolved=1\ntime=9\nmoves=6\nstars=2\nhints=0\n";

struct Game {
  testing::SimHarness h{std::string(kProgress)};

  Game() { h.data.write("records.ini", kRecords); }
  Runtime& rt() { return h.rt(); }
  std::string screen() { return rt().screen(); }
  json state() { return h.state(); }
  json first(const std::string& kind) {
    const std::vector<json> all = testing::instances_of(state(), kind);
    return all.empty() ? json() : all.front();
  }
  void keys(const std::string& names) {
    std::string script;
    for (std::size_t i = 0; i < names.size();) {
      const std::size_t end = names.find(' ', i);
      script += "key " + names.substr(i, end - i) + "\nstep 1\n";
      i = end == std::string::npos ? names.size() : end + 1;
    }
    h.run(script);
  }
  // Tab until the focus stands on the object `is` picks; fails the test after a lap.
  template <class Pick>
  void tab_to(Pick is) {
    for (int i = 0; i < 80; ++i) {
      keys("Tab");
      const json s = state();
      int focused = 0;
      for (const json& o : s["instances"])
        if (o["kind"] == "focus_o") focused = o["focused"];
      for (const json& o : s["instances"])
        if (o["id"] == focused && is(o)) return;
    }
    FAIL() << "Tab never reached it";
  }
  void tab_to_kind(const std::string& kind) {
    tab_to([&](const json& o) { return o["kind"] == kind; });
  }
  // Slides by key (L: the block right of the empty cell moves left), each left to rest.
  void slide(const std::string& letters) {
    for (char c : letters) keys(c == 'L' ? "Left" : c == 'R' ? "Right" : c == 'U' ? "Up" : "Down"), h.step(15);
  }
  void answer_code(const std::string& text) {
    h.run("goto my_levels_room\nstep 2");
    tab_to_kind("play_code_o");
    keys("Enter");
    h.step(1);
    ASSERT_EQ(h.sim->dialogs().pending().size(), 1u);
    ASSERT_EQ(h.sim->dialogs().pending().front().prompt, "Paste a level code");
    h.run("answer last accept " + json(text).dump() + "\nstep 1");
  }
  // Steps until the screen is `name` (a check takes frames of its own).
  void until_screen(const std::string& name, int most = 2000) {
    for (int i = 0; i < most && screen() != name; ++i) h.step(1);
    ASSERT_EQ(screen(), name);
  }
};

std::string code_of_level(int n, int par_change = 0) {
  const LevelFile file = testing::shipped_level(n);
  return encode_level_code(code_level_of(file, static_cast<int>(file.solution.size()) + par_change));
}

TEST(Editor, ALevelMadeByKeysAloneIsCheckedPlayedAndShared) {
  Game g;
  g.h.run("step 62");
  // The menu's Create control, by keys.
  g.tab_to_kind("create_button_o");
  EXPECT_EQ(g.rt().spoken(), "Create a level");
  g.keys("Enter");
  g.h.step(1);
  ASSERT_EQ(g.screen(), "make_room");
  EXPECT_EQ(g.first("make_grid_o")["cols"], 4);

  // Three by three: the empty cell of the 4 x 4 start is left outside.
  g.tab_to_kind("make_narrower_o");
  g.keys("Enter");
  g.tab_to_kind("make_shorter_o");
  g.keys("Enter");
  g.h.step(1);
  EXPECT_EQ(g.first("make_grid_o")["cols"], 3);
  EXPECT_EQ(g.first("make_grid_o")["rows"], 3);
  g.tab_to_kind("make_check_o");
  g.keys("Enter");
  g.h.step(2);
  EXPECT_EQ(g.first("make_grid_o")["check"], "The board needs an empty cell");
  EXPECT_EQ(g.rt().spoken(), "The board needs an empty cell");

  // The arrows go from cell to cell, each said; the letters choose the tools.
  g.keys("Right");   // from a word control to the first cell
  EXPECT_EQ(g.rt().spoken(), "Row 1, column 1: blue");
  g.keys("Right Right Down Down");
  EXPECT_EQ(g.rt().spoken(), "Row 3, column 3: blue");
  g.keys("O Enter");   // the empty cell moves here
  g.h.step(1);
  EXPECT_EQ(g.rt().spoken(), "Row 3, column 3: empty cell");
  g.keys("Up Up Left Left R Enter Right Y Enter");
  g.h.step(1);
  g.keys("Backspace");   // the yellow taken back
  g.h.step(1);
  const std::vector<json> cells = testing::instances_of(g.state(), "make_cell_o");
  EXPECT_EQ(cells[0]["board"], "R");
  EXPECT_EQ(cells[1]["board"], "B");
  EXPECT_EQ(cells[2 * 6 + 2]["board"], "o");

  // The goal: red where the empty cell is now.
  g.tab_to_kind("make_layer_o");
  g.keys("Enter");
  g.h.step(1);
  EXPECT_EQ(g.first("make_grid_o")["layer"], "goal");
  g.tab_to([](const json& o) { return o["kind"] == "make_cell_o" && o["col"] == 2 && o["row"] == 2; });
  g.keys("R Enter");
  g.h.step(1);
  EXPECT_EQ(g.rt().spoken(), "Row 3, column 3: empty cell, goal red");

  // Checked a slice a frame; proven, with the fewest slides.
  g.tab_to_kind("make_check_o");
  g.keys("Enter");
  for (int i = 0; i < 50 && g.first("make_grid_o")["par"] == 0; ++i) g.h.step(1);
  const json grid = g.first("make_grid_o");
  const std::string solution = grid["solution"];
  ASSERT_FALSE(solution.empty());
  EXPECT_EQ(grid["check"], "Proven: par " + std::to_string(solution.size()));
  EXPECT_EQ(grid["par"], solution.size());
  EXPECT_FALSE(g.first("make_share_o")["visible"]) << "Share waits for the maker's own solve";

  // Play it (any number of moves) and come back: Share shows.
  g.tab_to_kind("make_play_o");
  g.keys("Enter");
  g.h.step(1);
  ASSERT_EQ(g.screen(), "shared_room");
  g.slide(solution);
  g.until_screen("shared_win_room");
  g.tab_to_kind("shared_done_o");
  g.keys("Enter");
  g.h.step(1);
  ASSERT_EQ(g.screen(), "make_room");
  ASSERT_TRUE(g.first("make_share_o")["visible"]);
  g.tab_to_kind("make_share_o");
  EXPECT_EQ(g.rt().spoken(), "Share");
  g.keys("Enter");
  g.h.step(1);
  const std::string shared = g.h.sim->device().clipboard();
  const CodeRead read = decode_level_code(code_in(shared));
  ASSERT_TRUE(read.level) << shared;
  EXPECT_EQ(read.level->board.letters, "RBBBBBBBo");
  EXPECT_EQ(read.level->goal.letters, "........R");
  EXPECT_EQ(read.level->par, static_cast<int>(solution.size()));
  EXPECT_EQ(shared, "A Zorvanta level, par " + std::to_string(solution.size()) + ": " + code_in(shared));
  EXPECT_EQ(g.rt().spoken(), "The code is on the clipboard");

  // A change takes the proof (and Share) away; Escape leaves for the menu.
  g.keys("Backspace");
  g.h.step(1);
  EXPECT_FALSE(g.first("make_share_o")["visible"]);
  EXPECT_EQ(g.first("make_grid_o")["check"], "");
  g.keys("Escape");
  g.h.step(1);
  EXPECT_EQ(g.screen(), "menu_room");
}

TEST(SharedLevel, PlayedToItsEndLikeALevelWithoutTouchingProgressOrRecords) {
  Game g;
  g.h.run("step 62");
  const std::string save = g.h.data.read("save.ini"), records = g.h.data.read("records.ini");
  const double total = g.h.game_state().fintimer;
  const std::string code = code_of_level(2);
  g.answer_code("Try this: " + code + " (par 5)");
  g.until_screen("shared_room");
  EXPECT_EQ(g.first("shared_board_o")["code"], code);
  EXPECT_EQ(g.state()["par"], 5);

  // Hint, pause, a slide, undo and restart act as on a numbered level.
  g.keys("H");
  EXPECT_EQ(testing::instances_of(g.state(), "hint_mark_o").size(), 1u);
  g.keys("P");
  EXPECT_TRUE(g.state()["paused"]);
  g.keys("Space");
  EXPECT_FALSE(g.state()["paused"]);
  const LevelFile level = testing::shipped_level(2);
  g.slide(level.solution.substr(0, 1));
  EXPECT_EQ(g.state()["moves"], 1);
  g.keys("U");
  g.h.step(15);
  EXPECT_EQ(g.state()["moves"], 2);
  g.keys("R");
  EXPECT_EQ(g.state()["moves"], 0);

  g.h.step(60 * 3);
  g.slide(level.solution);
  g.until_screen("shared_win_room", 60);
  const json result = g.first("shared_result_o");
  EXPECT_EQ(result["moves"], 5);
  EXPECT_EQ(result["stars"], 2);   // at par, but with a hint
  EXPECT_EQ(result["best_moves"], 5);
  EXPECT_GE(result["seconds"], 3);

  // Nothing of the game's own changed: progress, total, records, no request.
  EXPECT_EQ(g.h.data.read("save.ini"), save);
  EXPECT_EQ(g.h.data.read("records.ini"), records);
  EXPECT_EQ(g.h.game_state().fintimer, total);
  EXPECT_EQ(g.h.game_state().save, 7);
  EXPECT_TRUE(g.state()["requests"].empty());
  const IniData mine = parse_ini(g.h.data.read("my_levels.ini"));
  ASSERT_TRUE(mine.count(code));
  EXPECT_EQ(mine.at(code).at("moves"), "5");
  EXPECT_EQ(mine.at(code).at("stars"), "2");
  EXPECT_EQ(mine.at(code).at("solved"), "1");

  // A better play keeps its bests; My levels lists the level with them.
  g.tab_to_kind("shared_again_o");
  g.keys("Enter");
  g.h.step(1);
  ASSERT_EQ(g.screen(), "shared_room");
  g.slide(level.solution);
  g.until_screen("shared_win_room", 60);
  EXPECT_EQ(g.first("shared_result_o")["stars"], 3);
  EXPECT_EQ(parse_ini(g.h.data.read("my_levels.ini")).at(code).at("stars"), "3");
  g.keys("Escape");
  g.h.step(1);
  ASSERT_EQ(g.screen(), "my_levels_room");
  EXPECT_EQ(g.first("my_levels_o")["levels"], 1);
  EXPECT_EQ(g.first("my_level_1_o")["code"], code);
  g.tab_to_kind("my_level_1_o");
  EXPECT_EQ(g.rt().spoken().substr(0, 24), "plus, par 5. Best 5 move");
}

TEST(SharedLevel, CodesRefusedForEachReasonChangeNothing) {
  const std::string code = code_of_level(2);
  std::string damaged = code;
  damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
  struct Case {
    std::string pasted, notice;
  };
  const Case cases[] = {
      {"hello there", "No level code found in that text"},
      {"HELLO2024", "That is not a Zorvanta level code"},
      {damaged, "That code is damaged: check its letters"},
      {"Z9" + code.substr(2), "That code needs a newer version of the game"},
      {"Z1" + std::string(150, 'A'), "That is too long to be a level code"},
      {code_of_level(2, -1), "That level does not prove to its par of 4"},
      {code_of_level(2, +1), "That level does not prove to its par of 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    Game g;
    g.h.run("step 62");
    g.answer_code(c.pasted);
    g.h.step(30);
    EXPECT_EQ(g.screen(), "my_levels_room");
    EXPECT_EQ(g.first("my_levels_o")["notice"], c.notice);
    EXPECT_EQ(g.rt().spoken(), c.notice);
    EXPECT_EQ(g.h.data.read("my_levels.ini"), "");
  }
}

TEST(SharedLevel, ALinkOpensTheGameOnItsLevelOnce) {
  Game g;
  const std::string code = code_of_level(3);
  g.h.sim->device().set_opening_fragment("level=" + code);
  g.h.sim->device().set_address("https://play.example/zorvanta/");
  g.h.run("step 62");
  g.until_screen("shared_room", 120);
  EXPECT_EQ(g.first("shared_board_o")["code"], code);
  // Its won screen's Share carries the link, the code in its fragment.
  g.slide(testing::shipped_level(3).solution);
  g.until_screen("shared_win_room", 60);
  g.tab_to_kind("shared_share_o");
  g.keys("Enter");
  g.h.step(1);
  EXPECT_EQ(g.h.sim->device().clipboard(),
            "Zorvanta level \"bow tie\", par 5: " + code + " https://play.example/zorvanta/#level=" + code);
  g.h.run("goto menu_room\nstep 5");
  EXPECT_EQ(g.screen(), "menu_room") << "the link is taken once";
}

TEST(SharedLevel, ACheckRunsASliceAFrame) {
  // Level 21 proves in some 8,800 boards: a few frames, none over its slice.
  Game g;
  g.h.run("step 62");
  g.answer_code(code_of_level(21));
  std::uint64_t before = 0;
  int frames = 0;
  while (g.screen() == "my_levels_room" && frames < 100) {
    const json list = g.first("my_levels_o");
    if (!list.is_null() && list["checking"] == 1) {
      const auto checked = list["checked"].get<std::uint64_t>();
      EXPECT_LE(checked - before, kProofSlice);
      before = checked;
    }
    g.h.step(1);
    ++frames;
  }
  EXPECT_EQ(g.screen(), "shared_room");
  EXPECT_GT(frames, 3);
}

}  // namespace
}  // namespace zv
