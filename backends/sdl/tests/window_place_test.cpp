// window.ini: what is written comes back; what cannot be a window is refused.
#include <gtest/gtest.h>

#include "backends/common/dir_store.h"
#include "backends/headless/test_support.h"
#include "backends/sdl/window_place.h"

namespace zv::sdl {
namespace {

TEST(WindowPlace, WhatIsSavedComesBack) {
  testing::TempDir data;
  DirStore files(data.path());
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

TEST(WindowPlace, AFileThatCannotBeReadIsNeverWrittenOver) {
  testing::TempDir data;
  DirStore files(data.path());
  const std::string huge = "[window]\n" + std::string(kMaxStoredFile, ';') + "\n";
  data.write(kWindowPlaceFile, huge);
  EXPECT_FALSE(save_window_place(files, WindowPlace{10, 20, 650, 1200, false}));
  EXPECT_EQ(data.read(kWindowPlaceFile), huge);
}

}  // namespace
}  // namespace zv::sdl
