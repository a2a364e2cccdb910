// The fixed simulation rate: the game's own frames per second of real time
// on any display, one frame per callback on a display of the game's rate,
// and no racing after a stall.
#include "platform/frame_clock.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// Frames run over `seconds` of display callbacks at `hz`, the callbacks
// jittering by +-0.3 ms as real displays do.
int frames_over(double hz, double seconds, double fps) {
  FrameClock clock;
  int frames = 0;
  const int callbacks = static_cast<int>(hz * seconds);
  for (int i = 0; i <= callbacks; ++i) {
    const double jitter = i ? (i % 3 - 1) * 0.0003 : 0;
    frames += clock.due(i / hz + jitter, fps);
  }
  return frames;
}

TEST(FrameClock, TheGameRunsAtItsOwnRateWhateverTheDisplay) {
  for (double hz : {30.0, 59.94, 60.0, 75.0, 90.0, 120.0, 144.0, 240.0}) {
    EXPECT_NEAR(frames_over(hz, 10, 60), 600, 2) << hz << " Hz";
    EXPECT_NEAR(frames_over(hz, 10, 30), 300, 2) << hz << " Hz at 30 fps";
  }
}

TEST(FrameClock, ADisplayOfTheGamesRateGivesOneFramePerCallback) {
  FrameClock clock;
  EXPECT_EQ(clock.due(0, 60), 1);  // the first callback runs the first frame at once
  for (int i = 1; i < 600; ++i) {
    const double jitter = i % 2 ? 0.0004 : -0.0004;
    ASSERT_EQ(clock.due(i / 60.0 + jitter, 60), 1) << "callback " << i;
  }
}

TEST(FrameClock, AFastDisplayNeverRunsTwoFramesAtOnce) {
  FrameClock clock;
  for (int i = 0; i < 1440; ++i) EXPECT_LE(clock.due(i / 144.0, 60), 1);
}

TEST(FrameClock, AfterAStallTheGameGoesOnInsteadOfCatchingUp) {
  FrameClock clock;
  clock.due(0, 60);
  clock.due(1 / 60.0, 60);
  EXPECT_EQ(clock.due(30 + 1 / 60.0, 60), FrameClock::kMaxCatchUp);
  EXPECT_EQ(clock.due(30 + 2 / 60.0, 60), 1);
  EXPECT_EQ(clock.due(30 + 3 / 60.0, 60), 1);
}

TEST(FrameClock, HoldingForgetsTheTimeOwed) {
  FrameClock clock;
  clock.due(0, 60);
  EXPECT_EQ(clock.due(0.5 / 60, 60), 0);
  clock.hold(10);  // ten seconds of an open dialog
  EXPECT_EQ(clock.due(10 + 0.5 / 60, 60), 0);
  EXPECT_EQ(clock.due(10 + 1.0 / 60, 60), 1);
}

TEST(FrameClock, TimeGoingBackwardsRunsNothing) {
  FrameClock clock;
  clock.due(1, 60);
  EXPECT_EQ(clock.due(0.5, 60), 0);
  EXPECT_EQ(clock.due(0.5 + 1 / 60.0, 60), 1);
}

}  // namespace
}  // namespace zv
