// The goal decoration follows play: a mark lights while a block of its
// colour rests on its cell, the count beside the miniature says how many
// goal cells are met, and the picture's name stands under the miniature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "model/board.h"
#include "model/level_file.h"
#include "backends/headless/test_support.h"
#include "puzzle/goal_display.h"

namespace zv {
namespace {

// What one frame draws of the goal decoration: the marks by state, and the screen's texts in
// drawing order.
struct Shown {
  int lit = 0;
  int unlit = 0;
  std::vector<TextCommand> texts;
};

Shown shown(const Runtime& rt) {
  Shown out;
  for (const DrawCommand& c : rt.draw_list()) {
    // Calling rfind at position 0 tests for the prefix. The mark's state is read from its sprite
    // name, and the conditional picks which of the two counters to raise.
    if (const auto* s = std::get_if<SpriteCommand>(&c); s && s->sprite.rfind("goal_mark_", 0) == 0)
      ++(s->sprite.find("_lit_s") != std::string::npos ? out.lit : out.unlit);
    if (const auto* t = std::get_if<TextCommand>(&c)) out.texts.push_back(*t);
  }
  return out;
}

bool shows_text(const Shown& s, const std::string& text) {
  for (const TextCommand& t : s.texts)
    if (t.text == text) return true;
  return false;
}

// Counts the met goal cells from the board model alone, so the drawn marks are checked against a
// separate source. Cells without an entry are skipped, and the board must cover the goal's rows
// and columns.
int met_on(const Board& board, const GoalPattern& goal) {
  int met = 0;
  for (int r = 0; r < goal.rows; ++r)
    for (int c = 0; c < goal.cols; ++c)
      if (auto want = goal.entries[static_cast<std::size_t>(r * goal.cols + c)]; want && colour_in(board.at(c, r)) == want)
        ++met;
  return met;
}

TEST(GoalDisplay, MarksLightAndTheCountFollowsEverySlide) {
  for (int n : {1, 2, 45}) {
    const LevelFile level = testing::shipped_level(n);
    const GoalPattern goal = GoalPattern::from_grid(level.goal);
    const int entries = goal.entry_count();
    Board board = Board::from_grid(level.board);
    testing::SimHarness h("[SAVE]\n1=" + std::to_string(n) + "\n2=0\n3=Tester\n");
    h.run("step 62\ngoto " + level_screen_name(n) + "\nstep 2\n");
    ScreenPoint marker = level_marker(level);
    for (char move : level.solution) {
      const int met = met_on(board, goal);
      Shown s = shown(h.rt());
      EXPECT_EQ(s.lit, met) << "level " << n;
      EXPECT_EQ(s.lit + s.unlit, entries) << "level " << n;
      EXPECT_TRUE(shows_text(s, std::to_string(met) + "/" + std::to_string(entries))) << "level " << n;
      const ScreenPoint b = sliding_block(marker, move);
      h.run("down " + std::to_string(b.x) + " " + std::to_string(b.y) + "\nstep 1\nup\nstep 1\n");
      // In mid-slide the block stands between cells: it covers no goal cell.
      board = *board.apply(*move_from_letter(move));
      // Less than or equal, because a block going from one goal cell of its colour to another can
      // give 4 before and 4 after but 3 between, while one arriving from a plain cell gives 3, 3
      // and then 4.
      EXPECT_LE(shown(h.rt()).lit, std::min(met, met_on(board, goal))) << "level " << n;
      // With the two frames of the press this makes 16 a slide, so the next release comes before
      // the 20-frame wait ends, and the last marks are read before the level can finish.
      h.step(14);
      marker = b;
    }
    Shown end = shown(h.rt());
    EXPECT_EQ(end.lit, entries) << "level " << n;
    EXPECT_TRUE(shows_text(end, std::to_string(entries) + "/" + std::to_string(entries))) << "level " << n;
  }
}

TEST(GoalDisplay, ThePictureNameStandsUnderTheMiniature) {
  for (int n : {1, 2, 45}) {
    const LevelFile level = testing::shipped_level(n);
    testing::SimHarness h;
    h.run("step 62\ngoto " + level_screen_name(n) + "\nstep 2\n");
    const Object* mini = h.rt().first("goal_mini_o");
    ASSERT_TRUE(mini);
    int names = 0;
    // The name is recognised by its font, and a picture without a name must draw no such text at
    // all.
    for (const TextCommand& t : shown(h.rt()).texts)
      if (t.font == GoalMiniature::kNameFont) {
        ++names;
        EXPECT_EQ(t.text, level.picture);
        EXPECT_EQ(t.x, mini->x);
        EXPECT_EQ(t.y, mini->y + level.board.rows * GoalMiniature::kCellSize * GoalMiniature::kScale +
                           GoalMiniature::kNameGap);
        EXPECT_EQ(t.halign, HAlign::Center);
      }
    EXPECT_EQ(names, level.picture.empty() ? 0 : 1) << "level " << n;
    // The texts leave the shared settings to the level timer, which draws after them.
    const Shown all = shown(h.rt());
    // Stops here on an empty list, since back() below needs an element.
    ASSERT_FALSE(all.texts.empty());
    EXPECT_EQ(all.texts.back().font, "font0");
  }
}

}  // namespace
}  // namespace zv
