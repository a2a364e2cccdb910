// The web loop's clock: the game runs at its own rate whatever the display
// does, and a tab back from the background does not race.
#include "platform/web/frame_clock.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// Frames run over `seconds` of animation frames at `hz`, with the callbacks
// jittering by +-0.3 ms as real displays do.
int frames_over(double hz, double seconds, double fps = 60) {
  WebFrameClock clock;
  int frames = 0;
  const int callbacks = static_cast<int>(hz * seconds);
  for (int i = 0; i <= callbacks; ++i) {
    const double jitter = (i % 3 - 1) * 0.3;
    frames += clock.due(1000.0 * i / hz + (i ? jitter : 0), fps);
  }
  return frames;
}

TEST(WebFrameClock, RunsTheGameAtItsOwnRateOnAnyDisplay) {
  struct Case {
    double hz, fps;
  };
  for (Case c : {Case{60, 60}, Case{120, 60}, Case{90, 60}, Case{144, 60}, Case{30, 60}, Case{60, 30}}) {
    const int frames = frames_over(c.hz, 10, c.fps);
    EXPECT_NEAR(frames, 10 * c.fps, 2) << c.hz << " Hz display, game at " << c.fps;
  }
}

TEST(WebFrameClock, SixtyHertzGivesOneFramePerCallback) {
  WebFrameClock clock;
  EXPECT_EQ(clock.due(0, 60), 1);  // the first callback draws the first frame at once
  for (int i = 1; i < 600; ++i) {
    const double jitter = (i % 2 ? 0.4 : -0.4);
    ASSERT_EQ(clock.due(i * 1000.0 / 60 + jitter, 60), 1) << "callback " << i;
  }
}

TEST(WebFrameClock, CapsTheCatchUpAfterAPause) {
  WebFrameClock clock;
  clock.due(0, 60);
  clock.due(16.7, 60);
  // Thirty seconds in the background: a few frames, then the normal pace.
  EXPECT_EQ(clock.due(30016.7, 60), WebFrameClock::kMaxCatchUp);
  EXPECT_EQ(clock.due(30033.4, 60), 1);
}

TEST(WebFrameClock, TimeGoingBackwardsRunsNothing) {
  WebFrameClock clock;
  clock.due(1000, 60);
  EXPECT_EQ(clock.due(500, 60), 0);
  EXPECT_EQ(clock.due(516.7, 60), 1);
}

}  // namespace
}  // namespace zv
