// window.ini: what is written comes back; what cannot be a window is refused.
#include <gtest/gtest.h>

#include "backends/common/dir_store.h"
#include "backends/headless/test_support.h"
#include "backends/sdl/window_place.h"

namespace zv::sdl {
namespace {

// Exercises saving, loading and fitting onto displays through the public functions. The file tests
// work in a fresh temporary folder, with a DirStore on it for the functions and direct writes
// where a test supplies its own text. The display test passes its rectangles in by hand, so it
// needs neither a folder nor SDL's video.
TEST(WindowPlace, WhatIsSavedComesBack) {
  testing::TempDir data;
  DirStore files(data.path());
  // The second place overwrites the first, so replacing a readable file is covered too, as is a
  // negative x.
  for (const WindowPlace& p : {WindowPlace{10, 20, 650, 1200, false}, WindowPlace{-300, 5, 400, 800, true}}) {
    ASSERT_TRUE(save_window_place(files, p));
    WindowPlace back;
    ASSERT_TRUE(load_window_place(files, kMinimumWindow, &back));
    EXPECT_EQ(back, p);
  }
}

TEST(WindowPlace, ABadFileIsNoPlaceAndASmallSizeGrowsToTheLeast) {
  testing::TempDir data;
  DirStore files(data.path());
  WindowPlace out;
  EXPECT_FALSE(load_window_place(files, kMinimumWindow, &out)) << "no file";
  // Each text breaks a single rule, so an accepted one points at the check that failed.
  const char* bad[] = {
      "[window]\nx=1\ny=2\nwidth=300\n",                         // no height
      "[window]\nx=1\ny=2\nwidth=0\nheight=300\n",               // no width
      "[window]\nx=1\ny=2\nwidth=300.5\nheight=300\n",           // not whole
      "[window]\nx=one\ny=2\nwidth=300\nheight=300\n",           // not a number
      "[other]\nx=1\ny=2\nwidth=300\nheight=300\n",              // another section
  };
  for (const char* text : bad) {
    data.write(kWindowPlaceFile, text);
    EXPECT_FALSE(load_window_place(files, kMinimumWindow, &out)) << text;
  }
  data.write(kWindowPlaceFile, "[window]\nx=1\ny=2\nwidth=20\nheight=30\n");
  ASSERT_TRUE(load_window_place(files, kMinimumWindow, &out));
  EXPECT_EQ(out, (WindowPlace{1, 2, kMinimumWindow.w, kMinimumWindow.h, false}));
}

TEST(WindowPlace, APlaceOnNoDisplayIsPulledOntoTheNearest) {
  const std::vector<SDL_Rect> one{{0, 0, 1920, 1080}};
  const std::vector<SDL_Rect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    WindowPlace place;
    // The last case binds this to a temporary made from {}; brace initialisation of an aggregate
    // keeps it alive as long as the array.
    const std::vector<SDL_Rect>& displays;
    WindowPlace want;
  };
  // The third case is too far right and too low: x becomes 1920 - 650 = 1270 and y 1080 - 900 =
  // 180. The sixth has its centre at (3625, 1350), nearer to the second display, which ends at
  // 3200 and 1024: x becomes 2550 and y 124.
  const Case cases[] = {
      {{100, 50, 650, 1000, false}, one, {100, 50, 650, 1000, false}},     // on it: as it is
      {{1800, 1000, 650, 900, false}, one, {1800, 1000, 650, 900, false}},  // a 64-point corner shows
      {{3000, 200, 650, 900, false}, one, {1270, 180, 650, 900, false}},    // a display gone on the right
      {{-900, -700, 650, 900, true}, one, {0, 0, 650, 900, true}},          // far up left
      {{400, 5000, 650, 900, false}, two, {400, 180, 650, 900, false}},     // below the first
      {{3300, 900, 650, 900, false}, two, {2550, 124, 650, 900, false}},    // right of the second
      {{5000, 100, 2000, 1200, false}, two, {1920, 0, 2000, 1200, false}},  // larger than the display
      {{5000, 100, 650, 900, false}, {}, {5000, 100, 650, 900, false}},     // no display known
  };
  for (const Case& c : cases) {
    const WindowPlace got = pull_onto_display(c.place, c.displays);
    EXPECT_EQ(got, c.want) << c.place.x << "," << c.place.y << " -> " << got.x << "," << got.y;
  }
}

TEST(WindowPlace, AFileThatCannotBeReadIsNeverWrittenOver) {
  testing::TempDir data;
  DirStore files(data.path());
  // Ten bytes over kMaxStoredFile, so the file exists but its read is refused.
  const std::string huge = "[window]\n" + std::string(kMaxStoredFile, ';') + "\n";
  data.write(kWindowPlaceFile, huge);
  EXPECT_FALSE(save_window_place(files, WindowPlace{10, 20, 650, 1200, false}));
  EXPECT_EQ(data.read(kWindowPlaceFile), huge);
}

}  // namespace
}  // namespace zv::sdl
