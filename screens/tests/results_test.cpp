// Won, lost and closing screens: routing by progress, their texts, the
// lost play's bookkeeping and the give-up control's way there.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ini.h"
#include "screens/tests/screens_fixture.h"

namespace zv {
namespace {

using screens_test::count;
using screens_test::Game;
using screens_test::progress_file;

// The routing read by groups: inside a group both screens return to it; at
// the first level of a new group, or with every level solved, the lost screen
// goes to the menu and the won screen to the menu (6, 16, 46) or the rank list.
std::string expected_route(bool won, int save) {
  // Every value inside a group maps to that group's number: 7 gives (7 + 4) / 5 = 2, so
  // menu2_2_room, and 10 gives 14 / 5 = 2 as well. Value 1 opens a group too but is kept here, so
  // it goes to menu2_1_room.
  if (save == 1 || (save - 1) % 5 != 0) return "menu2_" + std::to_string((save + 4) / 5) + "_room";
  // Reached only by 6, 11, 16 and so on up to 46. At 11 a loss gives menu_room and a win gives
  // DRAW_HISCORElocal.
  if (!won || save == 6 || save == 16 || save == 46) return "menu_room";
  return "DRAW_HISCORElocal";
}

TEST(Results, EachProgressValueRoutesBothScreens) {
  for (int save = 1; save <= 46; ++save) {
    // One game serves both results, so the lost screen is opened from wherever the won screen led.
    Game g(save);
    for (bool won : {true, false}) {
      g.open(won ? "win_room" : "lose_room");
      // Pins the exact frame: the screen still stands after 199 frames and leaves on the 200th.
      g.h.step(199);
      ASSERT_EQ(g.screen(), won ? "win_room" : "lose_room") << save;
      g.h.step(1);
      EXPECT_EQ(g.screen(), expected_route(won, save)) << (won ? "won" : "lost") << " at save " << save;
    }
  }
}

TEST(Results, AProgressValueWithoutARowKeepsTheScreenTurning) {
  for (const char* save : {"47", "5.5", "0", "-3"}) {
    for (const char* screen : {"win_room", "lose_room"}) {
      // The file is written by hand and holds key 1 alone, so the value reaches the game exactly
      // as spelled here.
      Game g(std::string("[SAVE]\n1=") + save + "\n");
      g.open(screen);
      // Twice the 200 frames after which a routed screen leaves.
      g.h.step(400);
      EXPECT_EQ(g.screen(), screen) << save;
      const Object& backdrop =
          g.object(screen == std::string("win_room") ? "bg_you_win_o" : "bg_you_looz_o1");
      // 400 frames at a tenth of a degree make 40; the tolerance takes up the rounding of repeated
      // addition.
      EXPECT_NEAR(backdrop.angle, 40, 1e-6) << save;
      EXPECT_EQ(backdrop.alpha, 0.4);
      EXPECT_EQ(backdrop.depth, 1000);
    }
  }
}

TEST(Results, TheClosingTitleTurnsTheOtherWayAndNeverTimesOut) {
  Game g(46);
  g.open("win_final_room");
  // 1000 frames and -100 degrees: the same tenth of a degree per frame as the other backdrops,
  // with the sign reversed.
  g.h.step(1000);
  EXPECT_EQ(g.screen(), "win_final_room");
  EXPECT_NEAR(g.object("final_rotate").angle, -100, 1e-6);
}

void expect_text(const TextCommand& t, const std::string& text, double x, double y) {
  EXPECT_EQ(t.text, text);
  EXPECT_EQ(t.x, x) << text;
  EXPECT_EQ(t.y, y) << text;
}

TEST(Results, TextsShowTheTotalTimeMadeAtCreation) {
  struct Case {
    double fintimer;
    const char* time;
  } cases[] = {{0, "00:00"}, {187, "03:07"}, {3725, "62:05"}};
  // Minutes are not carried into hours: 3725 = 62 * 60 + 5 reads 62:05.
  for (const Case& c : cases) {
    Game g(46, c.fintimer);
    g.open("win_room");
    g.state().fintimer += 60;  // later changes do not show
    g.h.step(1);
    auto texts = g.texts();
    // An assertion that stops the test, since the lines below index the list.
    ASSERT_EQ(texts.size(), 2u);
    expect_text(texts[0], "You Win", 325, 150);
    expect_text(texts[1], std::string("Your Time Is  ") + c.time, 325, 190);

    // Takes back the added minute; otherwise the closing screen would be created with 247 instead
    // of 187 and show 04:07.
    g.state().fintimer = c.fintimer;
    g.open("win_final_room");
    g.state().fintimer += 60;
    g.h.step(1);
    texts = g.texts();
    ASSERT_EQ(texts.size(), 4u);
    expect_text(texts[0], "Zorvanta", 310, 150);
    expect_text(texts[1], "Congratulations", 310, 250);
    expect_text(texts[2], "You Finish The Game", 310, 290);
    expect_text(texts[3], std::string("Your Final Time Is:") + c.time, 327, 65);
  }
}

// The won and lost screens choose no drawing settings; the closing screen
// chooses font and alignment but keeps the colour in force.
TEST(Results, TextsDrawWithTheSettingsInForce) {
  struct Case {
    const char* screen;
    bool own_font_and_alignment;
  } cases[] = {{"win_room", false}, {"lose_room", false}, {"win_final_room", true}};
  for (const Case& c : cases) {
    Game g(3);
    g.open(c.screen);
    // Set after the screen has opened and before the frame that is read, so nothing done at
    // opening can replace these values.
    g.rt().canvas().set_color(0x123456);
    g.rt().canvas().set_font("font1");
    g.rt().canvas().set_halign(HAlign::Right);
    g.h.step(1);
    auto texts = g.texts();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(texts.empty()) << c.screen;
    for (const TextCommand& t : texts) {
      EXPECT_EQ(t.color, 0x123456u) << c.screen;
      EXPECT_EQ(t.font, c.own_font_and_alignment ? "font0" : "font1") << c.screen;
      EXPECT_EQ(t.halign, c.own_font_and_alignment ? HAlign::Center : HAlign::Right) << c.screen;
    }
  }
}

TEST(Results, TheLostScreenShowsItsLineAndPlaysOnce) {
  Game g(3);
  // Empties the list of started sounds, so the next count covers the opening alone.
  g.started();
  g.open("lose_room");
  EXPECT_EQ(count(g.started(), "lose_m"), 1);
  g.h.step(1);
  auto texts = g.texts();
  ASSERT_EQ(texts.size(), 1u);
  expect_text(texts[0], "You Lose...Try Again", 325, 150);
  // Stays within the screen's 200 frames, so a second start could only come from the lost screen
  // itself.
  g.h.step(150);
  EXPECT_EQ(count(g.started(), "lose_m"), 0);
}

TEST(LostPlay, AddsTheSecondsAtOnceAndStoresOnlyTheTotalAFrameLater) {
  Game g(progress_file(7, 100, "Ann"));
  g.state().time1 = 25;
  g.open("lose_room");
  EXPECT_EQ(g.state().fintimer, 125);
  // Read before another frame runs: memory already holds 100 + 25 while the file still has the old
  // total.
  IniData before = parse_ini(g.h.data.read("save.ini"));
  EXPECT_EQ(before["SAVE"]["2"], "100");
  g.h.step(1);
  IniData after = parse_ini(g.h.data.read("save.ini"));
  EXPECT_EQ(after["SAVE"]["2"], "125");
  EXPECT_EQ(after["SAVE"]["1"], before["SAVE"]["1"]);
  EXPECT_EQ(after["SAVE"]["3"], before["SAVE"]["3"]);
  g.h.step(10);
  EXPECT_EQ(g.state().fintimer, 125);  // counted once
}

TEST(LostPlay, GivingUpALevelAddsItsSecondsThroughTheLostScreen) {
  Game g(progress_file(3, 50, "Ann"));
  g.open("room2");
  g.h.step(130);  // two full seconds
  ASSERT_EQ(g.state().time1, 2);
  const Object& giveup = g.object("giveup_o");
  // The tap takes two frames, and the lost screen is already open at the end of the release frame.
  g.tap(giveup.x, giveup.y);
  EXPECT_EQ(g.screen(), "lose_room");
  EXPECT_EQ(g.state().fintimer, 52);
  g.h.step(1);
  EXPECT_EQ(parse_ini(g.h.data.read("save.ini"))["SAVE"]["2"], "52");
  // With the frame before and the one after, this makes the full 200; progress is still 3, so the
  // way leads back to group 1.
  g.h.step(198);
  EXPECT_EQ(g.screen(), "lose_room");
  g.h.step(1);
  EXPECT_EQ(g.screen(), "menu2_1_room");
}

}  // namespace
}  // namespace zv
