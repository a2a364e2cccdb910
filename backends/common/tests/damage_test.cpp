// Only the parts of the screen where two drawings differ are drawn again.
#include <gtest/gtest.h>

#include "backends/common/damage.h"

namespace zv {
namespace {

const Rect kScreen{0, 0, 650, 1200};

// Changing only the frame makes the command differ while its box stays the same.
SpriteCommand sprite(double x, double y, int frame = 0) {
  SpriteCommand s;
  s.sprite = "star_s";
  s.x = x;
  s.y = y;
  s.frame = frame;
  return s;
}

// Every command covers 20 x 20 units from its position.
Rect box(const DrawCommand& c) {
  const auto& s = std::get<SpriteCommand>(c);
  return {s.x, s.y, s.x + 20, s.y + 20};
}

TEST(Damage, RegionsCoverWhatChangedAndNothingElse) {
  const DrawList menu = {sprite(0, 0), sprite(100, 100), sprite(500, 1000)};
  struct Case {
    const char* name;
    DrawList after;
    std::vector<Rect> expected;
  };
  // Expected regions are listed in the order changed_regions finds them, since they are compared
  // by index. In the clipped case the old box 0..20 and the new one, cut from -10..10 to 0..10,
  // join into 0..20.
  const Case cases[] = {
      {"alike", menu, {}},
      {"one frame on", {sprite(0, 0), sprite(100, 100, 1), sprite(500, 1000)}, {{100, 100, 120, 120}}},
      {"moved: where it was and where it is", {sprite(0, 0), sprite(110, 100), sprite(500, 1000)},
       {{100, 100, 130, 120}}},
      {"two apart stay two", {sprite(0, 0), sprite(100, 100, 1), sprite(500, 1000, 1)},
       {{100, 100, 120, 120}, {500, 1000, 520, 1020}}},
      {"partly off screen is clipped", {sprite(-10, 0), sprite(100, 100), sprite(500, 1000)}, {{0, 0, 20, 20}}},
  };
  for (const Case& c : cases) {
    const auto regions = changed_regions(menu, c.after, kScreen, box);
    ASSERT_TRUE(regions) << c.name;
    // Must stop the test on a mismatch, as the loop below indexes both lists.
    ASSERT_EQ(regions->size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_DOUBLE_EQ((*regions)[i].left, c.expected[i].left) << c.name;
      EXPECT_DOUBLE_EQ((*regions)[i].top, c.expected[i].top) << c.name;
      EXPECT_DOUBLE_EQ((*regions)[i].right, c.expected[i].right) << c.name;
      EXPECT_DOUBLE_EQ((*regions)[i].bottom, c.expected[i].bottom) << c.name;
    }
  }
}

TEST(Damage, TheWholeScreenWhenCommandsComeOrGoOrMuchChanged) {
  const DrawList menu = {sprite(0, 0), sprite(100, 100)};
  // A different number of commands is enough; the bounds are not even asked for.
  EXPECT_FALSE(changed_regions(menu, {sprite(0, 0)}, kScreen, box)) << "a command went";
  EXPECT_FALSE(changed_regions(menu, {sprite(0, 0), sprite(100, 100), sprite(5, 5)}, kScreen, box)) << "a command came";
  // 650 x 700 of 650 x 1200 is about 58%, above the half at which regions are given up. The old
  // and new boxes are the same, so they join and count once.
  const auto big = [](const DrawCommand&) { return Rect{0, 0, 650, 700}; };
  EXPECT_FALSE(changed_regions(menu, {sprite(0, 0, 1), sprite(100, 100)}, kScreen, big)) << "most of the screen";
}

TEST(Damage, ManyScatteredChangesBecomeOneRegion) {
  DrawList before, after;
  // A row of twelve, 20 units apart: too far to join, too many to keep apart.
  for (int i = 0; i < 12; ++i) {
    // Boxes at 0..20, 40..60 and so on up to 440..460: each gap of 20 is wider than the joining
    // distance of 16.
    before.push_back(sprite(i * 40, 0));
    after.push_back(sprite(i * 40, 0, 1));
  }
  const auto regions = changed_regions(before, after, kScreen, box);
  ASSERT_TRUE(regions);
  // Twelve regions exceed kMaxRegions, so they become their common box. At 460 x 20 it is a small
  // part of the screen, so a region comes back and not a full redraw.
  ASSERT_EQ(regions->size(), 1u);
  EXPECT_DOUBLE_EQ(regions->front().right, 460);
  EXPECT_DOUBLE_EQ(regions->front().bottom, 20);
}

}  // namespace
}  // namespace zv
