// The fixed simulation rate: 60 frames per second of real time on any
// display, and no racing after a stall.
#include <gtest/gtest.h>

#include "platform/sdl/frame_clock.h"

namespace zv::sdl {
namespace {

int frames_in_ten_seconds(double display_hz, double fps) {
  FrameClock clock;
  int total = 0;
  const int shown = static_cast<int>(10 * display_hz);
  for (int i = 0; i < shown; ++i) total += clock.advance(1.0 / display_hz, fps);
  return total;
}

TEST(FrameClock, TheGameRunsAtItsOwnRateWhateverTheDisplay) {
  for (double hz : {30.0, 59.94, 60.0, 75.0, 144.0, 240.0}) {
    EXPECT_NEAR(frames_in_ten_seconds(hz, 60), 600, 1) << hz << " Hz";
    EXPECT_NEAR(frames_in_ten_seconds(hz, 30), 300, 1) << hz << " Hz at 30 fps";
  }
}

TEST(FrameClock, AFastDisplayNeverRunsTwoFramesAtOnce) {
  FrameClock clock;
  // Ten seconds' worth of updates, each owing about 0.42 of a game frame.
  for (int i = 0; i < 1440; ++i) EXPECT_LE(clock.advance(1.0 / 144, 60), 1);
}

TEST(FrameClock, AfterAStallTheGameGoesOnInsteadOfCatchingUp) {
  FrameClock clock;
  // Five seconds owe 300 frames. The clock hands out its maximum and drops the rest, so the next
  // two updates give one frame each.
  EXPECT_EQ(clock.advance(5.0, 60), FrameClock::kMaxFramesPerUpdate);
  EXPECT_EQ(clock.advance(1.0 / 60, 60), 1);
  EXPECT_EQ(clock.advance(1.0 / 60, 60), 1);
}

TEST(FrameClock, ResetForgetsTheTimeOwed) {
  FrameClock clock;
  EXPECT_EQ(clock.advance(0.5 / 60, 60), 0);
  clock.reset();
  // Without the reset, 0.5 and 0.6 would add up to 1.1 frames and one would run here. After it,
  // 0.6 alone is too little, and the 0.4 that follows completes the frame.
  EXPECT_EQ(clock.advance(0.6 / 60, 60), 0);
  EXPECT_EQ(clock.advance(0.4 / 60, 60), 1);
}

}  // namespace
}  // namespace zv::sdl
