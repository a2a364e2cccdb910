// The desktop game end to end on SDL's dummy video and audio drivers (no
// display needed): script pointer lines travel as SDL mouse events through
// the letterbox, answers as key and text events through the dialog overlay.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "backends/headless/test_support.h"
#include "backends/sdl/desktop.h"
#include "backends/sdl/script_mode.h"

namespace zv::sdl {
namespace {

struct DesktopHarness {
  testing::TempDir data;
  RecordingHttp* requests = nullptr;
  std::unique_ptr<Desktop> desktop;

  explicit DesktopHarness(Size window) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DesktopOptions options;
    options.asset_dir = ZV_ASSET_DIR;
    options.data_dir = data.path();
    options.seed = 5;
    options.window = window;
    options.vsync = false;
    options.scripted = true;
    auto http = std::make_unique<RecordingHttp>();
    requests = http.get();
    options.http = std::move(http);
    desktop = std::make_unique<Desktop>(std::move(options));
  }

  // Runs script lines; the last `state` line's JSON.
  nlohmann::json run(const std::string& script) {
    DesktopScript target(*desktop, *requests, {});
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(target.run(in, out, err), 0) << err.str();
    std::string line, last;
    std::istringstream lines(out.str());
    while (std::getline(lines, line)) last = line;
    return nlohmann::json::parse(last);
  }
};

// The group-1 button asks for the name while nothing is solved.
constexpr const char* kOpenNamePrompt = "step 70\ndown 125 300\nstep 1\nup\nstep 2\nstate\n";

TEST(Desktop, ANameTypedIntoThePromptReachesTheGame) {
  // A window of another shape: the pointer travels through the letterbox.
  DesktopHarness h({900, 1000});
  ASSERT_TRUE(h.desktop->ok()) << h.desktop->error();
  nlohmann::json s = h.run(kOpenNamePrompt);
  ASSERT_EQ(s["dialogs"].size(), 1u) << s.dump();
  EXPECT_EQ(s["dialogs"][0]["prompt"], "Please, Enter Your Name");
  s = h.run("answer last accept \"Ada L\xC3\xB6we\"\nstep 2\nstate\n");
  EXPECT_EQ(s["namelocal"], "Ada L\xC3\xB6we");
  EXPECT_TRUE(s["dialogs"].empty());
  s = h.run("step 12\nstate\n");
  EXPECT_EQ(s["screen"], "menu2_1_room");
}

TEST(Desktop, EscapeOnThePromptChangesNothing) {
  DesktopHarness h({650, 1200});
  ASSERT_TRUE(h.desktop->ok()) << h.desktop->error();
  h.run(kOpenNamePrompt);
  const nlohmann::json s = h.run("answer last cancel\nstep 20\nstate\n");
  EXPECT_EQ(s["namelocal"], "gggg");
  EXPECT_EQ(s["screen"], "menu_room");
  EXPECT_TRUE(s["dialogs"].empty());
}

TEST(Desktop, TheGameGetsNoPointerWhileADialogIsOpen) {
  DesktopHarness h({650, 1200});
  ASSERT_TRUE(h.desktop->ok()) << h.desktop->error();
  h.run(kOpenNamePrompt);
  // A tap on the group-1 button again, under the overlay: no second prompt.
  const nlohmann::json s = h.run("down 125 300\nstep 1\nup\nstep 3\nstate\n");
  ASSERT_EQ(s["dialogs"].size(), 1u);
  EXPECT_TRUE(s["sounds"]["started"].empty());
}

TEST(Desktop, DrawsAgainOnlyWhenThePictureChanges) {
  DesktopHarness h({650, 1200});
  ASSERT_TRUE(h.desktop->ok()) << h.desktop->error();
  Desktop& d = *h.desktop;
  h.run("step 70\nstate\n");  // the main menu, drawn every frame
  EXPECT_FALSE(d.needs_drawing()) << "the frame on show is the last one drawn";
  d.run_frames(1);
  EXPECT_TRUE(d.needs_drawing()) << "the stars twinkle on";
  d.render();
  d.present();
  EXPECT_FALSE(d.needs_drawing());

  h.run("down 125 300\nstep 1\nup\nstep 2\nstate\n");
  ASSERT_TRUE(d.dialogs().open());
  EXPECT_TRUE(d.needs_drawing()) << "an open dialog is drawn every time (its caret blinks)";
  h.run("answer last cancel\nstate\n");
  ASSERT_FALSE(d.dialogs().open());
  EXPECT_TRUE(d.needs_drawing()) << "the closed dialog must leave the picture";
  d.render();
  d.present();
  EXPECT_FALSE(d.needs_drawing());

  // A window that showed its content again (exposed) is drawn whole.
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = d.window_id();
  SDL_PushEvent(&expose);
  d.pump_events();
  EXPECT_TRUE(d.needs_drawing());
}

TEST(Desktop, AWindowManagerThatShrinksTheWindowTooFarIsOverruled) {
  DesktopHarness h({650, 1200});
  ASSERT_TRUE(h.desktop->ok()) << h.desktop->error();
  // What a window manager that ignores the minimum size hint reports after a drag.
  SDL_Event shrunk{};
  shrunk.type = SDL_WINDOWEVENT;
  shrunk.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  shrunk.window.windowID = h.desktop->window_id();
  shrunk.window.data1 = 59;
  shrunk.window.data2 = 122;
  SDL_PushEvent(&shrunk);
  h.desktop->pump_events();
  int w = 0, h_ = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(h.desktop->window_id()), &w, &h_);
  EXPECT_EQ(w, kMinimumWindow.w);
  EXPECT_EQ(h_, kMinimumWindow.h);
}

}  // namespace
}  // namespace zv::sdl
