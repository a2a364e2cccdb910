// Which sprites float between the canvases, frame by frame: a steady motion
// floats and is handed over once, a new phase of it once more, a star that
// moves in the list keeps its float, and anything else (a slide's easing, a
// sprite that would have to come between, a change of look, a large sprite,
// a held game) ends it or never starts it; the canvas keeps one unseen,
// unchanging place for each float.
#include "backends/web/float_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

namespace zv {
namespace {

const Rect kScreen{0, 0, 650, 1200};

struct Frames {
  FloatLayers floats;
  std::vector<FloatLayers::Plan> plans;
  double now_ms = 0;  // the ticks' clock, at 60 frames a second unless told

  // One frame: a backdrop (under the floats), `under` drawn after it but
  // before the star, the star, and `over` it.
  const FloatLayers::Plan& frame(const SpriteCommand& star, std::vector<DrawCommand> over = {}, bool may = true,
                                 std::vector<DrawCommand> under = {}) {
    DrawList list{SpriteCommand{"bg_s", 0, 0, 0}};
    for (auto& c : under) list.push_back(c);
    list.push_back(star);
    for (auto& c : over) list.push_back(c);
    return frame_of(list, may);
  }
  // `ms`: the time since the last tick (by default, that of `frames` frames).
  const FloatLayers::Plan& frame_of(const DrawList& list, bool may = true, int frames = 1, double ms = -1) {
    std::vector<Rect> bounds;
    for (const DrawCommand& c : list) {
      if (const auto* s = std::get_if<SpriteCommand>(&c))
        bounds.push_back(s->sprite == "bg_s" ? kScreen : Rect{s->x - 10, s->y - 10, s->x + 10, s->y + 10});
      else if (const auto* t = std::get_if<TextCommand>(&c))
        bounds.push_back(Rect{t->x - 10, t->y - 10, t->x + 60, t->y + 30});
    }
    std::vector<bool> may_float(list.size(), may);
    may_float[0] = false;
    now_ms += ms >= 0 ? ms : frames * 1000.0 / 60;
    plans.push_back(floats.plan(list, bounds, kScreen, may_float, 1, frames, now_ms, 60));
    return plans.back();
  }
};

// A star growing as the game's stars grow, k frames after it appeared.
SpriteCommand star_at(int k) {
  return SpriteCommand{"star_s", 0, 100 - 0.1 * k, 300, 0.01 * k, 0.01 * k, 1.0 * k, 0.02 * k};
}

TEST(FloatLayers, ASteadyMotionFloatsOnceAndTheCanvasKeepsAnUnseenPlaceForIt) {
  Frames f;
  int motions = 0;
  for (int k = 0; k < 30; ++k) motions += static_cast<int>(f.frame(star_at(k)).motions.size());
  EXPECT_EQ(motions, 1) << "handed over once, after a few steady frames";
  const auto& first = f.plans[6].motions;
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].index, 1u);
  EXPECT_NEAR(first[0].step.x, -0.1, 1e-9);
  EXPECT_NEAR(first[0].step.angle, 1, 1e-9);
  const auto& kept = std::get<SpriteCommand>(f.floats.canvas_view()[1]);
  EXPECT_EQ(kept.alpha, 0) << "the canvas draws nothing for it";
  SpriteCommand began = first[0].at;
  began.alpha = 0;
  EXPECT_EQ(kept, began) << "and its place there stays as it began";
}

TEST(FloatLayers, ANewPhaseHandsItsMotionOverAgainUnderTheSameFloat) {
  Frames f;
  for (int k = 0; k < 20; ++k) f.frame(star_at(k));
  // From here it shrinks and fades.
  SpriteCommand s = star_at(19);
  std::vector<int> ids;
  for (int k = 0; k < 20; ++k) {
    s.xscale -= 0.01;
    s.yscale -= 0.01;
    s.alpha -= 0.01;
    s.x -= 0.1;
    s.angle += 1;
    for (const FloatMotion& m : f.frame(s).motions) ids.push_back(m.id);
  }
  ASSERT_EQ(ids.size(), 1u) << "one new motion at the change";
  EXPECT_EQ(ids[0], f.plans[6].motions[0].id);
  EXPECT_TRUE(f.plans.back().ends.empty());
}

TEST(FloatLayers, AStarThatMovesInTheListKeepsItsFloat) {
  Frames f;
  auto other = [](int k) { return SpriteCommand{"star_s", 0, 500 - 0.1 * k, 800, 0.5, 0.5, 0, 0.5}; };
  for (int k = 0; k < 10; ++k) f.frame_of({SpriteCommand{"bg_s"}, star_at(k), other(k)});
  ASSERT_EQ(f.plans[6].motions.size(), 2u);
  // The first is made anew (it appears last, as a new star does); the other moves up the list.
  SpriteCommand fresh{"star_s", 0, 300, 300, 0, 0, 0, 0};
  const FloatLayers::Plan& swap = f.frame_of({SpriteCommand{"bg_s"}, other(10), fresh});
  EXPECT_EQ(swap.ends, std::vector<int>{f.plans[6].motions[0].id}) << "only the first star's float ends";
  EXPECT_TRUE(swap.motions.empty()) << "the other goes on as it was";
}

TEST(FloatLayers, WhatEndsAFloatOrNeverStartsOne) {
  struct Case {
    const char* what;
    std::function<void(Frames&, int)> frame;  // frame k after ten steady ones
    bool floats_after;
  };
  const std::vector<Case> cases = {
      {"a text that must come between it and the backdrop",
       [](Frames& f, int k) { f.frame(star_at(10 + k), {}, true, {TextCommand{"Hi", 90, 290, "font0"}}); }, false},
      {"a sprite drawn over it (on the canvas over the floats)",
       [](Frames& f, int k) { f.frame(star_at(10 + k), {SpriteCommand{"ring_s", 0, 100, 300}}); }, true},
      {"an unseen sprite between",
       [](Frames& f, int k) {
         SpriteCommand gone{"ring_s", 0, 100, 300};
         gone.alpha = 0;
         f.frame(star_at(10 + k), {}, true, {gone});
       },
       true},
      {"a look of several frames", [](Frames& f, int k) {
         SpriteCommand s = star_at(10 + k);
         s.frame = 1 + k % 2;
         f.frame(s);
       }, false},
      {"a picture the page cannot float", [](Frames& f, int k) { f.frame(star_at(10 + k), {}, false); }, false},
      {"reaching past the play area's edge (the canvas clips it there)", [](Frames& f, int k) {
         SpriteCommand s = star_at(10 + k);
         s.x = 5 - 0.1 * k;
         f.frame(s);
       }, false},
  };
  for (const Case& c : cases) {
    Frames f;
    for (int k = 0; k < 10; ++k) f.frame(star_at(k));
    ASSERT_TRUE(f.floats.any()) << c.what;
    for (int k = 0; k < 5; ++k) c.frame(f, k);
    EXPECT_EQ(f.floats.any(), c.floats_after) << c.what;
    const bool ended = std::any_of(f.plans.begin(), f.plans.end(), [](const auto& p) { return !p.ends.empty(); });
    EXPECT_EQ(ended, !c.floats_after) << c.what;
    if (!c.floats_after) {
      const auto& view = f.floats.canvas_view();
      const bool drawn = std::any_of(view.begin(), view.end(), [](const DrawCommand& d) {
        const auto* s = std::get_if<SpriteCommand>(&d);
        return s && s->sprite == "star_s" && s->alpha == star_at(14).alpha;
      });
      EXPECT_TRUE(drawn) << c.what << ": the canvas draws it again";
    }
  }
}

TEST(FloatLayers, EasedSlidesAndStillSpritesNeverFloat) {
  Frames f;
  double x = 100;
  for (int k = 0; k < 12; ++k) {
    x += std::ceil(0.22 * (200 - x));  // a block gliding to its cell, as blocks do
    EXPECT_TRUE(f.frame(SpriteCommand{"star_s", 0, x, 300}).motions.empty()) << k;
  }
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(f.frame(SpriteCommand{"star_s", 0, 200, 300}).motions.empty());
  EXPECT_FALSE(f.floats.any());
}

TEST(FloatLayers, AHeldGameStopsTheFloatOnceAndALongMotionIsHandedOverAgain) {
  Frames f;
  for (int k = 0; k < 10; ++k) f.frame(star_at(k));
  std::size_t motions = 0;
  for (int k = 0; k < 5; ++k) motions += f.frame(star_at(9)).motions.size();  // the game held
  EXPECT_EQ(motions, 1u);
  EXPECT_NEAR(f.plans[10].motions[0].step.x, 0, 1e-12) << "it stands still where the game's sprite stands";
  Frames g;
  std::size_t handed = 0;
  for (int k = 0; k < FloatLayers::kHorizon * 2; ++k) handed += g.frame(star_at(k)).motions.size();
  EXPECT_EQ(handed, 3u) << "before each motion runs out";
}

TEST(FloatLayers, TicksWithoutAGameFrameOrWithTwoKeepTheMotion) {
  Frames f;
  for (int k = 0; k < 10; ++k) f.frame(star_at(k));
  const auto list = [](int k) { return DrawList{SpriteCommand{"bg_s"}, star_at(k)}; };
  EXPECT_TRUE(f.frame_of(list(9), true, 0, 1000.0 / 120).motions.empty()) << "no frame ran (a 120 Hz display)";
  EXPECT_TRUE(f.frame_of(list(11), true, 2).motions.empty()) << "two frames ran, along the motion";
  EXPECT_TRUE(f.frame_of(list(12)).motions.empty());
  EXPECT_TRUE(f.floats.any());
}

// The browser moves a float on by the clock; the game's sprite stands still
// while a dialog holds the game, or falls behind after a stall.
TEST(FloatLayers, AFloatEndsWhenTheGameFallsBehindTheClockAndFloatsAgainOnceSteady) {
  const auto list = [](int k) { return DrawList{SpriteCommand{"bg_s"}, star_at(k)}; };
  Frames held;
  for (int k = 0; k < 10; ++k) held.frame(star_at(k));
  std::vector<int> ends;
  for (int t = 0; t < 6; ++t)
    for (int id : held.frame_of(list(9), true, 0, 1000.0 / 60).ends) ends.push_back(id);
  EXPECT_EQ(ends, std::vector<int>{held.plans[6].motions[0].id}) << "a dialog holds the game: it ends once";
  const auto& back = std::get<SpriteCommand>(held.floats.canvas_view()[1]);
  EXPECT_EQ(back, star_at(9)) << "and the canvas draws the star where the game has it";
  std::size_t again = 0;
  for (int k = 10; k < 20; ++k) again += held.frame(star_at(k)).motions.size();
  EXPECT_EQ(again, 1u) << "once the dialog has gone, it floats again";

  Frames stalled;
  for (int k = 0; k < 10; ++k) stalled.frame(star_at(k));
  // A stall of half a second, after which the clock owes only a few frames.
  EXPECT_EQ(stalled.frame_of(list(13), true, 4, 500).ends.size(), 1u);
  Frames steady;
  for (int k = 0; k < 10; ++k) steady.frame(star_at(k));
  EXPECT_TRUE(steady.frame_of(list(12), true, 2, 1000.0 / 30).ends.empty()) << "two frames in a slow tick keep up";
}

TEST(FloatLayers, AFloatEndsWithItsPlaceAndAllEndTogether) {
  Frames f;
  for (int k = 0; k < 10; ++k) f.frame(star_at(k));
  FloatLayers::Plan gone = f.frame_of({SpriteCommand{"bg_s"}});
  EXPECT_EQ(gone.ends.size(), 1u) << "the list grew shorter";
  Frames g;
  for (int k = 0; k < 10; ++k) g.frame(star_at(k));
  EXPECT_EQ(g.floats.end_all().size(), 1u);
  EXPECT_FALSE(g.floats.any());
}

}  // namespace
}  // namespace zv
