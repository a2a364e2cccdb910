// The phone build sends the pictures of its first two screens (the start-up
// screen and the main menu) before its first frame and the rest after it:
// web/first-pictures.txt must name every picture those screens can draw, at
// any stage of progress, muted or not, with the keyboard's focus on them, on
// a phone that vibrates.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "backends/headless/test_support.h"
#include "platform/text_lines.h"

namespace zv {
namespace {

std::set<std::string> listed() {
  std::ifstream in(std::string(ZV_SOURCE_DIR) + "/web/first-pictures.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  for_each_line(text, [&](std::string_view line) {
    const auto words = words_of(line.substr(0, line.find('#')));
    if (!words.empty()) names.insert(words.front());
  });
  return names;
}

TEST(FirstPictures, TheListHoldsEveryPictureOfTheStartUpScreenAndTheMenu) {
  std::set<std::string> drawn;
  auto collect = [&](testing::SimHarness& h, int frames) {
    for (int i = 0; i < frames; ++i) {
      h.step(1);
      const std::string screen = h.rt().screen();
      if (screen != "goto_room" && screen != "menu_room") continue;
      for (const DrawCommand& c : h.rt().draw_list())
        if (const auto* s = std::get_if<SpriteCommand>(&c)) drawn.insert(s->sprite);
    }
  };
  for (int save : {1, 2, 7, 46}) {
    testing::SimHarness h("[SAVE]\n1=" + std::to_string(save) + "\n");
    h.sim->device().set_can_vibrate(true);  // a phone: the vibration switch shows
    collect(h, 120);
    // The focus on every control, and the sound switched off and on.
    for (int i = 0; i < 20; ++i) {
      h.run("key Tab");
      collect(h, 2);
    }
    h.run("key M");
    collect(h, 30);
    h.run("key M");
    collect(h, 2);
  }
  const std::set<std::string> names = listed();
  ASSERT_FALSE(names.empty());
  std::vector<std::string> missing;
  for (const std::string& s : drawn)
    if (!names.count(s)) missing.push_back(s);
  EXPECT_TRUE(missing.empty()) << "add to web/first-pictures.txt: " << ::testing::PrintToString(missing);
  testing::SimHarness h;
  for (const std::string& n : names)
    EXPECT_NE(h.rt().catalogue().sprite(n), nullptr) << n << " is not in the sprite list";
}

}  // namespace
}  // namespace zv
