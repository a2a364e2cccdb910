// Every look in the sprite list is drawn somewhere in the game: a walk through
// every screen at several stages of progress draws them all.
#include <gtest/gtest.h>

#include <set>

#include "platform/headless/test_support.h"

namespace zv {
namespace {

TEST(Assets, EverySpriteInTheListIsDrawnSomewhere) {
  std::set<std::string> drawn;
  auto collect = [&](testing::SimHarness& h, int frames) {
    for (int i = 0; i < frames; ++i) {
      h.step(1);
      for (const DrawCommand& c : h.rt().draw_list())
        if (const auto* s = std::get_if<SpriteCommand>(&c)) drawn.insert(s->sprite);
    }
  };
  for (int save : {1, 3, 46}) {
    testing::SimHarness h("[SAVE]\n1=" + std::to_string(save) + "\n");
    collect(h, 62);
    for (const ScreenLayout& screen : h.rt().screens()) {
      h.rt().goto_screen(screen.name);
      collect(h, 150);
      // A solved board shows its blocks in the solved look.
      if (Object* skip = h.rt().first("objectSkipLevel")) {
        Rect r = skip->outline();
        h.rt().post_pointer({PointerPhase::Down, (r.left + r.right) / 2, (r.top + r.bottom) / 2});
        h.rt().post_pointer({PointerPhase::Up, (r.left + r.right) / 2, (r.top + r.bottom) / 2});
        collect(h, 2);
      }
    }
  }
  std::vector<std::string> unused;
  testing::SimHarness h;
  for (const SpriteInfo& s : h.rt().catalogue().sprites)
    if (!drawn.count(s.name)) unused.push_back(s.name);
  EXPECT_TRUE(unused.empty()) << ::testing::PrintToString(unused);
}

}  // namespace
}  // namespace zv
