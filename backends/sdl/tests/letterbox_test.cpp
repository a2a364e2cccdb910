// The letterbox: the screen at the largest size that fits, centred, and
// window points mapped back to screen units on every shape of window.
#include <gtest/gtest.h>

#include "backends/sdl/letterbox.h"

namespace zv::sdl {
namespace {

// The expected scale is in output pixels per screen unit, and left and top are the bar sizes in
// output pixels, not window points.
struct Shape {
  const char* name;
  Size window, output;
  double scale, left, top;
};

// The scale is the smaller of width / 650 and height / 1200, and the bars share what is left. For
// 1920x1080 that is 1080 / 1200 = 0.9, the screen is 585 wide, and each side bar is (1920 - 585) /
// 2 = 667.5.
const Shape kShapes[] = {
    {"exact", {650, 1200}, {650, 1200}, 1, 0, 0},
    {"wide: bars left and right", {1920, 1080}, {1920, 1080}, 0.9, 667.5, 0},
    {"tall: bars above and below", {650, 1600}, {650, 1600}, 1, 0, 200},
    {"square, small", {400, 400}, {400, 400}, 1.0 / 3, 91.666666666666671, 0},
    {"high-DPI: twice the pixels of its points", {500, 600}, {1000, 1200}, 1, 175, 0},
};

TEST(Letterbox, TheWindowCentreIsTheScreenCentre) {
  for (const Shape& s : kShapes) {
    const ScreenMapping m(s.window, s.output);
    const Point p = m.window_to_screen(s.window.w / 2.0, s.window.h / 2.0);
    EXPECT_NEAR(p.x, 325, 1e-9) << s.name;
    EXPECT_NEAR(p.y, 600, 1e-9) << s.name;
  }
}

TEST(Letterbox, TheScreenFillsOneSideAndIsCentredOnTheOther) {
  for (const Shape& s : kShapes) {
    const ScreenMapping m(s.window, s.output);
    EXPECT_NEAR(m.scale(), s.scale, 1e-12) << s.name;
    EXPECT_NEAR(m.offset().x, s.left, 1e-9) << s.name;
    EXPECT_NEAR(m.offset().y, s.top, 1e-9) << s.name;
    // The mapped corner already includes the left and top bars, so adding the offset once more
    // covers the equal bar on the far side. In the wide shape, 1252.5 + 667.5 = 1920.
    const Point br = m.screen_to_output(650, 1200);
    EXPECT_NEAR(br.x + m.offset().x, s.output.w, 1e-9) << s.name;
    EXPECT_NEAR(br.y + m.offset().y, s.output.h, 1e-9) << s.name;
  }
}

TEST(Letterbox, ScreenToWindowAndBackIsTheSamePoint) {
  for (const Shape& s : kShapes) {
    const ScreenMapping m(s.window, s.output);
    for (Point q : {Point{0, 0}, Point{450, 50}, Point{649, 1199}}) {
      const Point w = m.screen_to_window(q.x, q.y);
      const Point back = m.window_to_screen(w.x, w.y);
      EXPECT_NEAR(back.x, q.x, 1e-9) << s.name;
      EXPECT_NEAR(back.y, q.y, 1e-9) << s.name;
    }
  }
}

TEST(Letterbox, APointOnABarLiesOutsideTheScreen) {
  const ScreenMapping m({1920, 1080}, {1920, 1080});
  // Points on the bars are not clamped: x = 100 maps to (100 - 667.5) / 0.9, about -631, and 1800
  // to about 1258.
  EXPECT_LT(m.window_to_screen(100, 540).x, 0);
  EXPECT_GT(m.window_to_screen(1800, 540).x, 650);
}

// The other side follows from the 650:1200 shape and is rounded: 90 % of 1050 is 945, which gives
// a width of 511.9, so 512. 90 % of 600 is 540, which gives a height of 996.9, so 997.
TEST(Letterbox, TheFirstWindowFitsTheDesktopAndNeverGrowsPastTheScreen) {
  struct Case {
    Size usable, expected;
  } cases[] = {
      {{1920, 1050}, {512, 945}},   // a laptop: 90 % of the height
      {{3840, 2100}, {650, 1200}},  // room to spare: the screen's own size
      {{600, 1200}, {540, 997}},    // a narrow one: 90 % of the width
      {{0, 0}, {650, 1200}},        // the desktop said nothing
  };
  for (const Case& c : cases) {
    const Size got = initial_window_size(c.usable);
    EXPECT_EQ(got.w, c.expected.w) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(got.h, c.expected.h) << c.usable.w << "x" << c.usable.h;
  }
}

}  // namespace
}  // namespace zv::sdl
