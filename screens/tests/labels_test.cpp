// Total-time labels, the music they start, and the navigation controls.
#include <gtest/gtest.h>

#include "screens/tests/screens_fixture.h"

namespace zv {
namespace {

using screens_test::count;
using screens_test::Game;

TEST(Labels, TwoLabelsStartTheMusicOnceAndAPlayingLoopIsNotRestarted) {
  testing::SimHarness h;  // on goto_room, where nothing plays
  h.rt().create("time_m1", 327, 65);
  h.rt().create("time_m2", 460, 65);
  h.step(1);
  auto& audio = h.sim->audio();
  EXPECT_EQ(audio.take_started(), std::vector<std::string>{"bg_m"});
  h.run("goto menu2_1_room\nstep 1\ngoto DRAW_HISCORE\nstep 1\n");
  EXPECT_EQ(count(audio.take_started(), "bg_m"), 0);
  EXPECT_TRUE(audio.take_stopped().empty());
  EXPECT_EQ(count(audio.playing(), "bg_m"), 1);
}

TEST(Labels, EachTextStandsAtItsPointWhereverTheLabelStands) {
  struct Case {
    const char* kind;
    bool draws_sprite;
    double x, y;
  } cases[] = {
      {"time_m1", true, 327, 65},          {"time_m2", true, 460, 65},
      {"time_hs", true, 307, 65},          {"time_title_m2_s", true, 432, 65},
      {"time_title_m2_s1", false, 455, 63},
  };
  for (const Case& c : cases) {
    Game g(4, 187);
    g.open("goto_room");  // a screen without texts; start-up reloads the total 2 frames in
    g.h.step(2);
    Object& label = g.rt().create(c.kind, 40, 900);
    label.sprite = "time_label_s";  // s1 ignores even an assigned look
    g.state().fintimer = 999;        // the text was made at creation
    g.h.step(1);
    auto texts = g.texts();
    ASSERT_EQ(texts.size(), 1u) << c.kind;
    EXPECT_EQ(texts[0].text, "03:07") << c.kind;
    EXPECT_EQ(texts[0].x, c.x) << c.kind;
    EXPECT_EQ(texts[0].y, c.y) << c.kind;
    EXPECT_EQ(texts[0].color, kWhite);
    EXPECT_EQ(texts[0].font, "font0");
    EXPECT_EQ(texts[0].halign, HAlign::Center);
    int looks = 0;
    for (const SpriteCommand& s : g.sprites())
      looks += s.sprite == "time_label_s" && s.x == 40 && s.y == 900;
    EXPECT_EQ(looks, c.draws_sprite ? 1 : 0) << c.kind;
  }
}

// Release controls act on a release over them wherever the press was, and
// click; press controls act as the pointer goes down, silently. None stops
// the music.
TEST(Controls, EachOpensItsScreen) {
  struct Case {
    const char* screen;
    const char* kind;
    const char* opens;
    bool on_press;
    double paus;
  } cases[] = {
      {"menu2_3_room", "back_o", "menu_room", false, 0},
      {"menu_room", "object121gotodraw_highscore", "DRAW_HISCORE", false, 0},
      {"win_final_room", "ext_final", "goto_room", false, 1},
      {"win_final_room", "send_hiscore_o", "send_hiscore_room", false, 1},
      {"DRAW_HISCORE", "back_hs_o", "menu_room", false, 0},
      {"DRAW_HISCORElocal", "back_hs_o", "menu_room", false, 0},
      // After level 45 the board stays frozen until start-up runs again.
      {"DRAW_HISCORE", "back_hs_o", "goto_room", false, 1},
      {"DRAW_HISCORElocal", "back_hs_o", "goto_room", false, 1},
      {"menu_room", "go_to_new_highscore", "DRAW_HISCORElocal", true, 0},
      {"win_final_room", "go_to_new_highscore", "DRAW_HISCORElocal", true, 1},
      {"send_hiscore_room", "go_to_final_room", "win_final_room", true, 1},
  };
  const double away_x = 600, away_y = 1185;
  for (const Case& c : cases) {
    const std::string what = std::string(c.kind) + " on " + c.screen;
    Game g(46);
    g.state().paus = c.paus;
    g.open(c.screen);
    const Object& control = g.object(c.kind);
    const double x = control.x, y = control.y;
    g.started();
    if (c.on_press) {
      g.down(away_x, away_y);
      g.up_at(x, y);
      EXPECT_EQ(g.screen(), c.screen) << what;
      g.down(x, y);
      EXPECT_EQ(g.screen(), c.opens) << what;
      EXPECT_EQ(count(g.started(), "botton"), 0) << what;  // the new screen's fireworks may bang
    } else {
      g.down(x, y);
      g.up_at(away_x, away_y);
      g.h.step(5);
      EXPECT_EQ(g.screen(), c.screen) << what;
      EXPECT_TRUE(g.started().empty()) << what;
      g.down(away_x, away_y);
      g.up_at(x, y);
      EXPECT_EQ(g.screen(), c.opens) << what;
      EXPECT_EQ(count(g.started(), "botton"), 1) << what;
    }
    EXPECT_TRUE(g.stopped().empty()) << what;
    EXPECT_EQ(count(g.playing(), "bg_m"), 1) << what;
  }
}

}  // namespace
}  // namespace zv
