// The editor's rules for painting a level: one empty cell at most, which
// moves where it is painted; a wall takes its goal entry and holds none;
// sizes from 3 x 3 to 6 x 7; every change undone in turn.
#include <gtest/gtest.h>

#include "maker/draft.h"

namespace zv {
namespace {

std::string board(const Draft& d) { return d.level().board.letters; }
std::string goal(const Draft& d) { return d.level().goal.letters; }

TEST(Draft, PaintingFollowsTheLevelFormatsRulesAndUndoesInTurn) {
  Draft d;
  EXPECT_EQ(board(d), "BBBB" "BBBB" "BBBB" "BBBo");
  EXPECT_FALSE(d.paint(Layer::Board, 0, 0, Paint::Blue)) << "nothing changes";
  ASSERT_TRUE(d.paint(Layer::Board, 0, 0, Paint::Red));
  ASSERT_TRUE(d.paint(Layer::Board, 1, 0, Paint::Wall));
  ASSERT_TRUE(d.paint(Layer::Board, 0, 0, Paint::Empty));   // the old empty cell takes the red
  EXPECT_EQ(board(d), "o.BB" "BBBB" "BBBB" "BBBR");
  ASSERT_TRUE(d.paint(Layer::Board, 2, 2, Paint::Empty));   // and again
  EXPECT_EQ(board(d), "B.BB" "BBBB" "BBoB" "BBBR");

  EXPECT_FALSE(d.paint(Layer::Goal, 1, 0, Paint::Green)) << "a wall holds no goal";
  ASSERT_TRUE(d.paint(Layer::Goal, 3, 0, Paint::Green));
  ASSERT_TRUE(d.paint(Layer::Goal, 2, 2, Paint::Yellow));   // on the empty cell
  EXPECT_FALSE(d.paint(Layer::Goal, 2, 2, Paint::Wall));
  ASSERT_TRUE(d.paint(Layer::Board, 3, 0, Paint::Wall));    // takes the green entry
  EXPECT_EQ(goal(d), "...." "...." "..Y." "....");
  ASSERT_TRUE(d.paint(Layer::Board, 3, 0, Paint::Empty));   // a wall made the empty cell: the old one a wall
  EXPECT_EQ(board(d), "B.Bo" "BBBB" "BB.B" "BBBR");
  EXPECT_EQ(goal(d), "...." "...." "...." "....");

  EXPECT_FALSE(d.resize(2, 4));
  EXPECT_FALSE(d.resize(7, 4));
  EXPECT_FALSE(d.resize(4, 8));
  ASSERT_TRUE(d.resize(3, 3));   // the cells beyond are kept for a later widening
  EXPECT_EQ(board(d), "B.B" "BBB" "BB.");
  ASSERT_TRUE(d.resize(6, 7));
  EXPECT_EQ(d.level().board.at(3, 0), 'o');
  ASSERT_TRUE(d.rename("Ёлка"));
  EXPECT_FALSE(d.rename("heart!"));

  const std::uint64_t before = d.revision();
  int undone = 0;
  while (d.undo()) ++undone;
  EXPECT_EQ(undone, 11);
  EXPECT_GT(d.revision(), before);
  EXPECT_EQ(board(d), "BBBB" "BBBB" "BBBB" "BBBo");
  EXPECT_EQ(d.name(), "");
  EXPECT_FALSE(d.clear()) << "already clear";
}

}  // namespace
}  // namespace zv
