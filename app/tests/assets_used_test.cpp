// Every look in the sprite list is drawn, and every sound played, somewhere in
// the game: a walk through every screen at several stages of progress, with a
// press on each screen's first object, shows them all.
#include <gtest/gtest.h>

#include <set>

#include "backends/headless/test_support.h"
#include "model/level_code.h"

namespace zv {
namespace {

void tap(testing::SimHarness& h, const Object& o) {
  Rect r = o.outline();
  h.rt().post_pointer({PointerPhase::Down, (r.left + r.right) / 2, (r.top + r.bottom) / 2});
  h.rt().post_pointer({PointerPhase::Up, (r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

TEST(Assets, EverySpriteIsDrawnAndEverySoundPlayedSomewhere) {
  std::set<std::string> drawn, played;
  auto collect = [&](testing::SimHarness& h, int frames) {
    for (int i = 0; i < frames; ++i) {
      h.step(1);
      for (const DrawCommand& c : h.rt().draw_list())
        if (const auto* s = std::get_if<SpriteCommand>(&c)) drawn.insert(s->sprite);
      for (const std::string& name : h.sim->audio().take_started()) played.insert(name);
    }
  };
  for (int save : {1, 3, 46}) {
    testing::SimHarness h("[SAVE]\n1=" + std::to_string(save) + "\n");
    // A phone's browser: the menu's vibration switch shows, and is pressed (below).
    h.sim->device().set_can_vibrate(true);
    // Records with stars, read at start-up like the progress.
    h.data.write("records.ini", "[LEVEL1]\nsolved=1\ntime=9\nmoves=4\nstars=2\n");
    // The day solved: its ranking offers the line to share and the player's own run to watch.
    h.data.write("daily.ini", "[2026-12-24]\nmoves=9\nframes=600\nrun=31L\nqueued=0\n");
    // More than a page of "My levels".
    std::string mine;
    for (int par = 1; par <= 8; ++par)
      mine += "[" + encode_level_code(CodeLevel{{3, 3, "BBBBBBBBo"}, {3, 3, "........B"}, "", par}) + "]\nadded=" +
              std::to_string(par) + "\n";
    h.data.write("my_levels.ini", mine);
    collect(h, 62);
    for (const ScreenLayout& screen : h.rt().screens()) {
      h.rt().goto_screen(screen.name);
      collect(h, 150);
      // The keyboard's focus, and on a level a hint and the pause panel.
      h.run("key Tab\nkey H");
      collect(h, 2);
      h.run("key P");
      collect(h, 2);
      h.run("key P");
      collect(h, 2);
      // A solved board shows its blocks in the solved look.
      if (Object* skip = h.rt().first("objectSkipLevel")) {
        tap(h, *skip);
        collect(h, 2);
      }
      // Buttons click or refuse (a locked group at the start of the game).
      if (Object* group = h.rt().first("red9_m2_o")) {
        tap(h, *group);
        collect(h, 2);
      }
      if (Object* vibrate = h.rt().first("vibrate_o")) {
        tap(h, *vibrate);
        collect(h, 2);
      }
      // The day's ranking switches to yesterday's (and its control to "Today").
      if (Object* day = h.rt().first("daily_day_o")) {
        tap(h, *day);
        collect(h, 3);
      }
    }
  }
  std::vector<std::string> unused;
  testing::SimHarness h;
  for (const SpriteInfo& s : h.rt().catalogue().sprites)
    if (!drawn.count(s.name)) unused.push_back(s.name);
  for (const SoundInfo& s : h.rt().catalogue().sounds)
    if (!played.count(s.name)) unused.push_back(s.name);
  EXPECT_TRUE(unused.empty()) << ::testing::PrintToString(unused);
}

}  // namespace
}  // namespace zv
