// Group and level buttons: looks by progress, presses that open or refuse,
// the group-1 name prompt, and when a release counts.
#include <gtest/gtest.h>

#include "game/game.h"
#include "screens/tests/screens_fixture.h"

namespace zv {
namespace {

using screens_test::count;
using screens_test::Game;

// Progress values on both sides of a group's end, such as 5 and 6 or 45 and 46, where looks and
// opening change. They are whole numbers, so the helpers below can compare them exactly with ==.
const double kSaves[] = {1, 2, 5, 6, 10, 11, 15, 16, 20, 21, 45, 46};
// Groups 2 to 9 open when the progress is above these values.
const double kGroupOpensAbove[] = {0, 0, 4, 9, 15, 20, 25, 30, 35, 40};

std::string level_look(int n, double save) {
  // Level 1 never turns blue: at progress 2 it is back to the plain look. For the others, progress
  // 6 gives blue for level 5, red for level 6 and plain for level 7.
  if (n == 1) return save == 1 ? "red_s" : "level_button_s";
  return save == n ? "red_s" : save > n ? "blue_s" : "level_button_s";
}

std::string group_look(int k, double save) {
  // Group k holds levels 5k-4 to 5k, so group 2 is red from progress 6 to 10 and blue from 11.
  // Group 9 has no blue look: at 46 it is plain again.
  if (save >= 5 * k - 4 && save <= 5 * k) return "red_s";
  return k < 9 && save > 5 * k ? "blue_s" : "group_button_s";
}

std::string group_screen(int k) { return "menu2_" + std::to_string(k) + "_room"; }
// The "red" belongs to the kind's name and stays the same whichever look the button has.
std::string group_kind(int k) { return "red" + std::to_string(k) + "_m2_o"; }
std::string level_kind(int n) { return "no_" + std::to_string(n); }

// The button's number in white label font, centred on the button.
void expect_number_drawn(Game& g, const Object& button, int number) {
  // The text and the exact x together pick out the button's number, since the same digits may
  // stand elsewhere on the screen. A number drawn off the button's x therefore ends in the failure
  // below, while a wrong height, colour, font or alignment is reported by its own check.
  for (const TextCommand& t : g.texts())
    if (t.text == std::to_string(number) && t.x == button.x) {
      EXPECT_EQ(t.y, button.y - 20);
      EXPECT_EQ(t.color, kWhite);
      EXPECT_EQ(t.font, "font0");
      EXPECT_EQ(t.halign, HAlign::Center);
      return;
    }
  ADD_FAILURE() << "no number " << number << " on " << button.kind();
}

TEST(Buttons, LooksFollowTheProgressAndShowTheirNumbers) {
  for (double save : kSaves) {
    Game g(save);
    // One frame has to be drawn before there are texts to examine.
    g.h.step(1);
    for (int k = 1; k <= 9; ++k) {
      const Object& b = g.object(group_kind(k));
      EXPECT_EQ(b.sprite, group_look(k, save)) << b.kind() << " at save " << save;
      expect_number_drawn(g, b, k);
    }
    for (int k = 1; k <= 9; ++k) {
      g.open(group_screen(k));
      g.h.step(1);
      for (int n = 5 * k - 4; n <= 5 * k; ++n) {
        const Object& b = g.object(level_kind(n));
        EXPECT_EQ(b.sprite, level_look(n, save)) << b.kind() << " at save " << save;
        EXPECT_EQ(b.alpha, 1);
        expect_number_drawn(g, b, n);
      }
    }
  }
}

TEST(Buttons, EachPressOpensItsScreenOrIsRefused) {
  for (double save : kSaves) {
    Game g(save);
    // Group 1 is left out because it opens after a delay and may ask for a name; the GroupOne
    // tests cover it.
    for (int k = 2; k <= 9; ++k) {
      g.open("menu_room");
      // The result is dropped on purpose: reading the list empties it, so the check after the tap
      // sees only the tap's own sounds.
      g.started();
      g.tap(group_kind(k));
      // Opening does not follow the look exactly: at progress 5 group 2 opens while its look is
      // still plain.
      const bool opens = save > kGroupOpensAbove[k];
      EXPECT_EQ(g.screen(), opens ? group_screen(k) : "menu_room") << group_kind(k) << " at save " << save;
      EXPECT_EQ(g.started(), std::vector<std::string>{opens ? "botton" : "wrong_a"});
      EXPECT_TRUE(g.stopped().empty());
    }
    for (int n = 1; n <= kLevelCount; ++n) {
      // Integer division rounds the level up to its group: 5 gives 9 / 5 = 1, and 6 gives 10 / 5 =
      // 2.
      g.open(group_screen((n + 4) / 5));
      g.h.step(1);
      // The checks on stopping the music mean something only if it is playing before the tap.
      ASSERT_EQ(count(g.playing(), "bg_m"), 1);
      g.started();
      g.stopped();
      g.tap(level_kind(n));
      const bool opens = n == 1 || save >= n;
      EXPECT_EQ(g.screen(), opens ? level_screen_name(n) : group_screen((n + 4) / 5))
          << level_kind(n) << " at save " << save;
      if (opens) {
        // Music stopped and the click started before the level screen began; the click sounds on.
        EXPECT_EQ(g.stopped(), std::vector<std::string>{"bg_m"});
        // Counted instead of comparing the whole list, so sounds the level screen starts itself do
        // not matter.
        EXPECT_EQ(count(g.started(), "botton"), 1);
        EXPECT_EQ(count(g.playing(), "botton"), 1);
        EXPECT_EQ(count(g.playing(), "bg_m"), 0);
      } else {
        EXPECT_TRUE(g.stopped().empty());
        EXPECT_EQ(g.started(), std::vector<std::string>{"wrong_a"});
        EXPECT_EQ(count(g.playing(), "bg_m"), 1);
      }
    }
  }
}

TEST(GroupOne, AboveOneOpensTenFramesAfterTheLastPress) {
  for (double save : {2.0, 5.0, 46.0}) {
    Game g(save);
    g.started();
    g.tap("red1_m2_o");
    g.h.step(3);
    g.tap("red1_m2_o");  // released 5 frames after the first
    EXPECT_EQ(count(g.started(), "botton"), 2);
    EXPECT_TRUE(g.h.sim->dialogs().pending().empty());
    // The first press alone would have opened the group 5 frames after the second release. Still
    // being on the menu after 9 shows that the second press started the 10 frames afresh.
    g.h.step(9);
    EXPECT_EQ(g.screen(), "menu_room");
    g.h.step(1);
    EXPECT_EQ(g.screen(), "menu2_1_room");
  }
}

TEST(GroupOne, AsksForTheNameWhileNothingIsSolved) {
  struct Case {
    const char* answer;  // script words after the id
    const char* name;    // namelocal afterwards
    bool opens;
  } cases[] = {
      {"accept \"  Ann  Lee \"", "  Ann  Lee ", true},  // exactly as typed
      {"accept \" \"", " ", true},                      // blanks count as a name
      {"accept \"\"", "gggg", false},
      {"cancel", "gggg", false},
  };
  for (const Case& c : cases) {
    Game g;
    g.started();
    g.tap("red1_m2_o");
    EXPECT_EQ(g.started(), std::vector<std::string>{"botton"});
    // Stops the test here if no prompt is waiting, because the next line reads the first entry.
    ASSERT_EQ(g.h.sim->dialogs().pending().size(), 1u);
    const auto& asked = g.h.sim->dialogs().pending()[0];
    EXPECT_EQ(asked.prompt, "Please, Enter Your Name");
    EXPECT_EQ(asked.default_text, "");
    g.h.run("answer " + std::to_string(asked.id) + " " + c.answer + "\nstep 1\n");  // arrives this frame
    EXPECT_EQ(g.state().namelocal, c.name) << c.answer;
    g.h.step(9);
    EXPECT_EQ(g.screen(), "menu_room") << c.answer;
    // An accepted name opens the group on the 10th frame after the one that delivered the answer.
    // A refused one gets 60 more frames, to show that nothing opens late either.
    g.h.step(c.opens ? 1 : 60);
    EXPECT_EQ(g.screen(), c.opens ? "menu2_1_room" : "menu_room") << c.answer;
  }
}

TEST(GroupOne, OnlyTheAnswerToTheLatestPromptCounts) {
  Game g;
  g.tap("red1_m2_o");
  const int older = g.rt().last_dialog_id();
  g.tap("red1_m2_o");
  const int latest = g.rt().last_dialog_id();
  ASSERT_NE(older, latest);
  g.h.run("answer " + std::to_string(older) + " accept \"Old\"\nstep 1\n");
  g.rt().post_dialog_answer({latest + 50, true, "Stranger"});  // no prompt of the button
  // Longer than the 10-frame delay, so a wrongly accepted answer would have opened the group by
  // now.
  g.h.step(30);
  EXPECT_EQ(g.state().namelocal, "gggg");
  EXPECT_EQ(g.screen(), "menu_room");
  g.h.run("answer " + std::to_string(latest) + " accept \"New\"\nstep 1\n");
  EXPECT_EQ(g.state().namelocal, "New");
  g.h.step(10);
  EXPECT_EQ(g.screen(), "menu2_1_room");
}

TEST(GroupOne, AnAnswerBeforeAnyPromptIsIgnored) {
  Game g;
  g.rt().post_dialog_answer({1, true, "Early"});
  g.h.step(30);
  EXPECT_EQ(g.state().namelocal, "gggg");
  EXPECT_EQ(g.screen(), "menu_room");
}

// A release over a button counts wherever the press was; a press over it
// released elsewhere does nothing.
TEST(Buttons, OnlyAReleaseOverTheButtonActs) {
  struct Case {
    const char* screen;
    const char* kind;
    const char* opens;
  } cases[] = {
      {"menu_room", "red2_m2_o", "menu2_2_room"},
      {"menu_room", "red1_m2_o", "menu2_1_room"},
      {"menu2_2_room", "no_7", "room7"},
  };
  const double away_x = 600, away_y = 1180;  // empty sky
  for (const Case& c : cases) {
    // At 46 group 1 opens without asking for a name, so all three cases need only the release.
    Game g(46);
    g.open(c.screen);
    const Object& b = g.object(c.kind);
    const double x = b.x, y = b.y;
    g.started();
    g.down(x, y);
    g.up_at(away_x, away_y);
    // Outlasts group 1's 10-frame delay, so a press that wrongly counted would show.
    g.h.step(20);
    EXPECT_EQ(g.screen(), c.screen) << c.kind;
    EXPECT_TRUE(g.started().empty()) << c.kind;
    g.down(away_x, away_y);
    g.up_at(x, y);
    // Group 1 needs all 10 frames.
    g.h.step(10);
    EXPECT_EQ(g.screen(), c.opens) << c.kind;
  }
}

}  // namespace
}  // namespace zv
