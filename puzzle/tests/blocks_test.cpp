// Blocks sliding into the empty cell.
#include "puzzle/tests/board_fixture.h"

namespace zv {
namespace {

using testing::BoardTest;

const double kDistances[] = {22, 40, 54, 65, 73, 79, 84, 88, 91, 93, 95, 97, 98, 99, 100};

TEST_F(BoardTest, ASlideCoversTheSameDistancesInAllFourDirections) {
  struct Direction {
    const char* name;
    double marker_dx, marker_dy;  // where the empty cell is, seen from the block
  } directions[] = {{"left", -100, 0}, {"right", 100, 0}, {"down", 0, 100}, {"up", 0, -100}};
  for (const Direction& d : directions) {
    open({{"red_o", 250, 350, ""}, {"object4", 250 + d.marker_dx, 350 + d.marker_dy, ""}});
    Object& b = at("red_o");
    press(255, 355);
    step();
    release(255, 355);
    EXPECT_EQ(marker().x, 250) << d.name;  // the marker jumps at once
    EXPECT_EQ(marker().y, 350) << d.name;
    for (double distance : kDistances) {
      // The press frame already took the first step.
      double moved = std::abs(b.x - 250) + std::abs(b.y - 350);
      EXPECT_EQ(moved, distance) << d.name;
      // Mid-slide the block is never on a point of the lattice.
      if (distance < 100) {
        EXPECT_FALSE(block(b).at_rest(b)) << d.name;
      }
      step();
    }
    EXPECT_EQ(b.x, 250 + d.marker_dx) << d.name;
    EXPECT_EQ(b.y, 350 + d.marker_dy) << d.name;
    EXPECT_TRUE(block(b).at_rest(b)) << d.name;
  }
}

TEST_F(BoardTest, ABlockSlidesIntoTheEmptyCellBesideItAndNeverDiagonally) {
  struct Case {
    double marker_x, marker_y;
    double target_x, target_y;
  } cases[] = {
      {150, 350, 150, 350}, {350, 350, 350, 350}, {250, 450, 250, 450}, {250, 250, 250, 250},
      {350, 450, 250, 350}, {150, 250, 250, 350},  // diagonal cells never count
  };
  for (const Case& c : cases) {
    open({{"ylo_o", 250, 350, ""}, {"object4", c.marker_x, c.marker_y, ""}});
    press(250, 350);
    step();
    Object& b = at("ylo_o");
    EXPECT_EQ(block(b).TargetX, c.target_x) << c.marker_x << "," << c.marker_y;
    EXPECT_EQ(block(b).TargetY, c.target_y) << c.marker_x << "," << c.marker_y;
    release(250, 350);
    step();
  }
}

TEST_F(BoardTest, AHeldPointerSlidesABlockOnceAndAFollowingPointerSlidesItBack) {
  open({{"blo_o", 250, 350, ""}, {"object4", 350, 350, ""}});
  Object& b = at("blo_o");
  press(260, 350);
  step(40);  // held all along: the block went right once and does not come back
  EXPECT_EQ(b.x, 350);
  EXPECT_EQ(marker().x, 250);
  move(360, 350);  // follow it and hold on
  step(1);
  EXPECT_EQ(block(b).TargetX, 250);
  step(20);
  EXPECT_EQ(b.x, 250);
  release(360, 350);
  step();
}

TEST_F(BoardTest, DraggingAcrossTheBoardSlidesEveryBlockThatMeetsTheMarker) {
  // A row: empty cell, then three blocks. Dragging right pulls each into the gap in turn.
  open({{"object4", 150, 350, ""}, {"red_o", 250, 350, ""}, {"blo_o", 350, 350, ""}, {"grn_o", 450, 350, ""}});
  press(250, 350);
  step(16);
  move(350, 350);
  step(16);
  move(450, 350);
  step(16);
  release(450, 350);
  step();
  EXPECT_EQ(at("red_o").x, 150);
  EXPECT_EQ(at("blo_o").x, 250);
  EXPECT_EQ(at("grn_o").x, 350);
  EXPECT_EQ(marker().x, 450);
}

TEST_F(BoardTest, ASecondBlockStartsWhileTheFirstStillSlides) {
  // b1 slides right into the gap; the gap is now where b1 was, next to b2 below it.
  open({{"object4", 350, 350, ""}, {"red_o", 250, 350, ""}, {"ylo_o", 250, 450, ""}});
  press(250, 350);
  step();
  release(250, 350);
  step(3);
  Object& first = at("red_o");
  Object& second = at("ylo_o");
  EXPECT_FALSE(block(first).at_rest(first));
  press(250, 460);
  step();
  EXPECT_EQ(block(second).TargetY, 350);
  EXPECT_EQ(marker().y, 450);
  release(250, 460);
  step(20);
  EXPECT_EQ(first.x, 350);
  EXPECT_EQ(second.y, 350);
}

TEST_F(BoardTest, NoMoveWhileTheBoardIsFrozenButASlideUnderWayEnds) {
  open({{"object4", 350, 350, ""}, {"red_o", 250, 350, ""}, {"prpl_o", 250, 250, ""}});
  press(250, 350);
  step(2);
  release(250, 350);
  state().paus = 1;
  step(20);
  EXPECT_EQ(at("red_o").x, 350);
  press(250, 250);  // the purple block now has the gap below it
  step(5);
  EXPECT_EQ(at("prpl_o").y, 250);
  EXPECT_EQ(marker().x, 250);
  EXPECT_EQ(marker().y, 350);
}

TEST_F(BoardTest, ABlockWithoutAnEmptyNeighbourNeverMoves) {
  open({{"object4", 450, 450, ""}, {"red_o", 250, 350, ""}});
  press(250, 350);
  step(30);
  EXPECT_EQ(at("red_o").x, 250);
  EXPECT_EQ(block(at("red_o")).TargetX, 250);
}

TEST_F(BoardTest, TheBlueKindSetsSixtyFramesASecond) {
  open({{"object4", 450, 450, ""}});
  h_.rt().set_fps(30);
  h_.rt().create("red_o", 250, 250);
  EXPECT_EQ(h_.rt().fps(), 30);
  h_.rt().create("blo_o", 250, 350);
  EXPECT_EQ(h_.rt().fps(), 60);
}

TEST(SlideStep, RoundsAwayFromZeroWithoutOvershoot) {
  double x = 0;
  for (double d : kDistances) EXPECT_EQ(x = slide_step(x, 100), d);
  x = 0;
  for (double d : kDistances) EXPECT_EQ(x = slide_step(x, -100), -d);
  EXPECT_EQ(slide_step(5, 5), 5);
}

}  // namespace
}  // namespace zv
