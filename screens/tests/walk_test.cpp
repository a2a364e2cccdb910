// Whole plays through the headless game: from start-up through the name,
// group 1 and level 1 to the won screen and back to the group; and the end of
// the game, after which every way leads through the start-up screen.
#include <gtest/gtest.h>

#include "game/text.h"
#include "platform/ini.h"
#include "model/level_file.h"
#include "screens/tests/screens_fixture.h"

namespace zv {
namespace {

using screens_test::Game;

TEST(Walk, FromStartUpThroughLevelOneBackToTheGroup) {
  Game g(std::nullopt);  // frame 62, menu_room, nothing solved
  auto frame = [&] { return g.rt().frame(); };
  ASSERT_EQ(g.screen(), "menu_room");
  ASSERT_EQ(frame(), 62);

  g.tap("red1_m2_o");
  ASSERT_EQ(g.h.sim->dialogs().pending().size(), 1u);
  g.h.run("answer last accept \"Walker\"\nstep 1\n");
  const auto answered = frame();
  g.h.step(9);
  EXPECT_EQ(g.screen(), "menu_room");
  g.h.step(1);
  EXPECT_EQ(g.screen(), "menu2_1_room");
  EXPECT_EQ(frame(), answered + 10);

  g.tap("no_1");
  EXPECT_EQ(g.screen(), "room1");
  const LevelFile level = testing::shipped_level(1);
  ScreenPoint empty = level_marker(level);
  std::int64_t released = 0;
  for (char move : level.solution) {
    const ScreenPoint block = sliding_block(empty, move);
    g.down(block.x, block.y);  // held for one frame
    g.h.run("up\nstep 1\n");
    released = frame();
    g.h.step(14);  // the slide is over
    empty = block;
  }
  g.h.step(static_cast<int>(released + 19 - frame()));
  EXPECT_EQ(g.state().paus, 0);
  g.h.step(1);  // the goal test runs 20 frames after the last release
  EXPECT_EQ(g.state().paus, 1);
  EXPECT_EQ(g.screen(), "room1");
  g.h.step(14);
  EXPECT_EQ(g.screen(), "room1");
  g.h.step(1);
  EXPECT_EQ(g.screen(), "win_room");
  EXPECT_EQ(frame(), released + 35);
  EXPECT_EQ(g.state().save, 2);
  EXPECT_EQ(g.state().paus, 0);
  IniData saved = parse_ini(g.h.data.read("save.ini"));
  EXPECT_EQ(saved["SAVE"]["1"], "2");
  EXPECT_EQ(saved["SAVE"]["3"], "Walker");

  // The won screen draws with what the level screen left: white, label font, centred.
  g.h.step(1);
  auto texts = g.texts();
  // Then the play's own line and the level's bests, in the smaller font.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[1].text, "Your Time Is  " + String_Timer(g.state().fintimer));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(texts[i].color, kWhite);
    EXPECT_EQ(texts[i].font, "font0");
    EXPECT_EQ(texts[i].halign, HAlign::Center);
  }
  EXPECT_EQ(texts[2].text, "Moves " + std::to_string(level.solution.size()));
  EXPECT_EQ(texts[3].text, "Best Time " + String_Timer(g.records().level(1)->best_time));
  EXPECT_EQ(texts[4].text, "Fewest Moves " + std::to_string(level.solution.size()));
  EXPECT_EQ(g.state().visit.stars, 3);  // solved at par

  const auto won = frame() - 1;
  g.h.step(198);
  EXPECT_EQ(g.screen(), "win_room");
  g.h.step(1);
  EXPECT_EQ(g.screen(), "menu2_1_room");
  EXPECT_EQ(frame(), won + 200);
  EXPECT_EQ(g.object("no_1").sprite, "level_button_s");
  EXPECT_EQ(g.object("no_2").sprite, "red_s");
}

// Level 45 leaves the board frozen; the closing screen's ways out all pass
// the start-up screen, which unfreezes it, before any level can be opened.
TEST(Walk, AfterTheLastLevelEveryWayLeadsThroughStartUp) {
  struct Way {
    const char* first;  // control on the closing screen
    int wait;           // frames before the leaderboard shows
    const char* list;   // the leaderboard screen it reaches, or "" for none
  } ways[] = {
      {"send_hiscore_o", 202, "DRAW_HISCORE"},
      {"go_to_new_highscore", 0, "DRAW_HISCORElocal"},
      {"ext_final", 0, ""},
  };
  for (const Way& w : ways) {
    Game g(45, 600);
    g.open("room_45");
    const Object& skip = g.object("objectSkipLevel");
    g.tap(skip.x, skip.y);
    g.h.step(15);
    ASSERT_EQ(g.screen(), "win_final_room");
    ASSERT_EQ(g.state().paus, 1);
    g.tap(w.first);
    g.h.step(w.wait);
    if (*w.list) {
      ASSERT_EQ(g.screen(), w.list) << w.first;
      g.tap("back_hs_o");
    }
    EXPECT_EQ(g.screen(), "goto_room") << w.first;
    g.h.step(62);
    EXPECT_EQ(g.screen(), "menu_room") << w.first;
    EXPECT_EQ(g.state().paus, 0) << w.first;
    EXPECT_EQ(g.state().save, 46) << w.first;
  }
}

}  // namespace
}  // namespace zv
