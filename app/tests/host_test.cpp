// The host builds the game on any backend's services and runs it in real
// time, holding while a dialog is open.
#include "app/host.h"

#include <gtest/gtest.h>

#include "driver/headless_services.h"
#include "driver/temp_dir.h"
#include "backends/common/dir_store.h"

namespace zv {
namespace {

struct Hosted {
  TempDir data;
  DirStore files{data.path()};
  DirAssets assets{ZV_ASSET_DIR};
  RecordingHttp http;
  RecordingDialogs dialogs;
  HeadlessDevice device{std::nullopt, 5};
  std::unique_ptr<HeadlessAudio> audio;
  Host host{assets};  // last: the game goes before the services it uses

  Hosted() {
    audio = std::make_unique<HeadlessAudio>(host.catalogue().sounds);
    Services s;
    s.audio = audio.get();
    s.files = &files;
    s.http = &http;
    s.dialogs = &dialogs;
    s.device = &device;
    host.start(s, GameSettings{});
  }
};

TEST(Host, StartsTheGameOnTheStartUpScreen) {
  Hosted h;
  ASSERT_TRUE(h.host.ok()) << h.host.error();
  EXPECT_EQ(h.host.runtime().screen(), kStartScreen);
  EXPECT_EQ(h.host.runtime().frame(), 0);
  h.host.step(62);
  EXPECT_EQ(h.host.runtime().screen(), kMenuScreen);
}

TEST(Host, BadContentIsAnErrorNotACrash) {
  TempDir empty;
  DirAssets assets(empty.path());
  Host host(assets);
  EXPECT_FALSE(host.ok());
  EXPECT_FALSE(host.error().empty());
  EXPECT_FALSE(host.start(Services{}, GameSettings{}));
}

// The same on every backend: the host, not the backend, knows a dialog is open.
TEST(Host, RealTimeHoldsWhileADialogIsOpenAndGoesOnWithoutAJump) {
  Hosted h;
  ASSERT_TRUE(h.host.ok()) << h.host.error();
  double now = 100;
  EXPECT_EQ(h.host.run_due_frames(now), 1);  // the first frame at once
  for (int i = 0; i < 60; ++i) h.host.run_due_frames(now += 1.0 / 60);
  EXPECT_EQ(h.host.runtime().frame(), 61);

  const int id = h.host.runtime().ask_yes_no("?");
  for (int i = 0; i < 600; ++i) EXPECT_EQ(h.host.run_due_frames(now += 1.0 / 60), 0);
  EXPECT_EQ(h.host.runtime().frame(), 61);

  h.host.runtime().post_dialog_answer({id, true, ""});
  EXPECT_EQ(h.host.run_due_frames(now += 1.0 / 60), 1);  // ten seconds later, one frame, not a burst
  EXPECT_EQ(h.host.runtime().frame(), 62);
}

// Whatever the backend: when the player looks away, what is held is let go
// and a level in play pauses.
TEST(Host, LookingAwayLetsGoAndPausesTheLevel) {
  Hosted h;
  Runtime& rt = h.host.runtime();
  h.host.step(62);
  rt.goto_screen("room1");
  h.host.step(2);
  rt.post_key({true, Key::Shift});
  rt.post_pointer({PointerPhase::Down, 325, 1150});  // on the give-up control
  h.host.step(1);
  h.host.focus_lost();
  h.host.step(2);
  EXPECT_TRUE(rt.keys_held().empty());
  EXPECT_TRUE(rt.hold_requested()) << "paused";
  EXPECT_EQ(rt.screen(), "room1") << "the paused level hears nothing of the let-go pointer";
}

}  // namespace
}  // namespace zv
