// Vibration where the device has it: the switch beside the sound switch, a
// buzz on each slide and on the solve, and the choice kept in vibration.ini
// (a file of its own) through a restart; nothing of it where the device has none.
#include <gtest/gtest.h>

#include "backends/headless/test_support.h"
#include "model/level_file.h"

namespace zv {
namespace {

// A game on the menu (frame 62) on a phone that can vibrate, or not.
struct Phone {
  testing::SimHarness h;
  explicit Phone(bool vibrates, std::optional<std::string> save = std::nullopt) : h(std::move(save)) {
    h.sim->device().set_can_vibrate(vibrates);
    h.step(62);
  }
  void tap(const Object& o) {
    const Rect r = o.outline();
    const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    h.rt().post_pointer({PointerPhase::Down, x, y});
    h.step(1);
    h.rt().post_pointer({PointerPhase::Up, x, y});
    h.step(1);
  }
  const std::vector<int>& buzzes() { return h.sim->device().buzzes(); }
  // Level 1 played from its file's solution.
  void solve_level_one() {
    h.run("goto room1\nstep 60");
    for (char move : testing::shipped_level(1).solution) {
      h.run(std::string("key ") + (move == 'L' ? "Left" : move == 'R' ? "Right" : move == 'U' ? "Up" : "Down"));
      h.step(20);
    }
    h.step(40);
  }
};

TEST(Vibration, TheSwitchStandsBesideTheSoundSwitchOnlyWhereTheDeviceVibrates) {
  Phone without(false);
  EXPECT_EQ(without.h.rt().first("vibrate_o"), nullptr);
  without.solve_level_one();
  EXPECT_TRUE(without.buzzes().empty());

  Phone with(true);
  const Object* vibrate = with.h.rt().first("vibrate_o");
  const Object* sound = with.h.rt().first("mute_o");
  ASSERT_NE(vibrate, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(vibrate->image_index, 0) << "on at first";
  EXPECT_LT(vibrate->outline().right, sound->outline().left) << "left of the sound switch";
  EXPECT_GT(vibrate->outline().top, with.h.rt().first("stats_o")->outline().bottom - 1) << "below Statistics";
}

TEST(Vibration, BuzzesOnEachSlideAndTheSolveUntilSwitchedOffAndKeepsTheChoice) {
  Phone phone(true);
  phone.solve_level_one();
  const std::size_t slides = testing::shipped_level(1).solution.size();
  std::vector<int> expected(slides, 12);
  expected.push_back(60);
  EXPECT_EQ(phone.buzzes(), expected);

  Phone off(true);
  off.tap(*off.h.rt().first("vibrate_o"));
  EXPECT_EQ(off.h.rt().first("vibrate_o")->image_index, 1);
  EXPECT_NE(off.h.data.read("vibration.ini").find("off=\"1\""), std::string::npos) << off.h.data.read("vibration.ini");
  EXPECT_EQ(off.h.data.read("records.ini").find("VIBRATION"), std::string::npos) << "a file of its own";
  const std::size_t before = off.buzzes().size();
  off.solve_level_one();
  EXPECT_EQ(off.buzzes().size(), before) << "switched off: no buzz";

  // The next start reads the choice.
  testing::SimHarness again;
  again.data.write("vibration.ini", off.h.data.read("vibration.ini"));
  again.sim->device().set_can_vibrate(true);
  again.step(62);
  ASSERT_NE(again.rt().first("vibrate_o"), nullptr);
  EXPECT_EQ(again.rt().first("vibrate_o")->image_index, 1);
}

}  // namespace
}  // namespace zv
