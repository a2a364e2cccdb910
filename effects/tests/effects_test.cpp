// Stars, the fade-in overlay and the fireworks, frame by frame.
#include <gtest/gtest.h>

#include "backends/headless/test_support.h"

namespace zv {
namespace {

using testing::SimHarness;

// Opens a screen holding `objects`; returns the frame at which it started.
std::int64_t open(SimHarness& h, std::vector<Placement> objects) {
  // The vector is moved along, so the caller's placements are used up; the frame is read only
  // after the screen has opened, which makes it frame 0 for the counts in the tests.
  h.open(std::move(objects));
  return h.rt().frame();
}

// Follows one star of each kind through a whole life, then checks its replacement; star_o gets its
// first growth in frame 1, star2_o in frame 20.
TEST(Star, GrowsShrinksAndRespawnsOnItsTimeline) {
  struct Kind {
    const char* name;
    int first_grow;
  } kinds[] = {{"star_o", 1}, {"star2_o", 20}};
  for (const Kind& k : kinds) {
    SimHarness h;
    h.step(62);
    const auto start = open(h, {{k.name, 300, 400, ""}});
    // Growing takes 51 timer calls (numb_ 0 to 51) and shrinking 50 (51 down to 1), with one more
    // call to respawn. That gives frames 51, 101 and 102 for star_o, and 70, 120 and 121 for
    // star2_o.
    const int grow_end = k.first_grow + 50, shrink_end = grow_end + 50, respawn = shrink_end + 1;
    Object* star = h.rt().first(k.name);
    const int id = star->id();
    for (int f = 1; f < respawn; ++f) {
      h.step(1);
      ASSERT_EQ(h.rt().all(k.name).size(), 1u);
      star = h.rt().first(k.name);
      ASSERT_EQ(star->id(), id) << k.name << " frame " << f;
      // For star_o this would be frame 0, which the loop doesn't visit, so the check applies to
      // star2_o in frame 19.
      if (f == k.first_grow - 1) {
        EXPECT_EQ(star->alpha, 0) << "invisible before its first step";
      }
      if (f == grow_end) {
        // 51 steps of 0.02 carry alpha past 1, since nothing clamps it.
        EXPECT_NEAR(star->alpha, 1.02, 1e-9);
        EXPECT_NEAR(star->xscale, 0.51, 1e-9);
        EXPECT_NEAR(star->angle, 51, 1e-9);
      }
      if (f == shrink_end) {
        // Alpha shrinks at half the rate it grew, 1.02 - 50 * 0.01, while the scale falls as fast
        // as it rose. The star therefore ends tiny but still half opaque.
        EXPECT_NEAR(star->alpha, 0.52, 1e-9);
        EXPECT_NEAR(star->xscale, 0.01, 1e-9);
        EXPECT_NEAR(star->angle, 101, 1e-9);
      }
      // The drift comes from on_step, not the timer, so it also runs during the start delay.
      EXPECT_NEAR(star->x, 300 - 0.1 * f, 1e-9);
      EXPECT_EQ(star->y, 400);
      EXPECT_EQ(star->depth, 200);
    }
    h.step(1);
    auto now = h.rt().all(k.name);
    ASSERT_EQ(now.size(), 1u) << "one star replaces the other";
    Object& fresh = *now[0];
    EXPECT_NE(fresh.id(), id);
    EXPECT_EQ(h.rt().frame() - start, respawn);
    // Whole-number cell of the screen, already drifted one step in its first frame.
    double x = fresh.x + 0.1;
    EXPECT_NEAR(x, std::round(x), 1e-9);
    EXPECT_GE(x, 1);
    EXPECT_LE(x, 650);
    EXPECT_GE(fresh.y, 1);
    EXPECT_LE(fresh.y, 1200);
    EXPECT_EQ(fresh.y, std::round(fresh.y));
    // The new star's own timer hasn't fired yet in the frame that creates it.
    EXPECT_EQ(fresh.alpha, 0);
    // It lives 102 frames when it is a star_o and drifts 10.2 units in them.
    if (std::string(k.name) == "star_o") {
      const int next_id = fresh.id();
      // x is the place of creation, so its first frame's drift counts too: 1 + 101 steps of 0.1
      // make 10.2.
      h.step(respawn - 1);
      ASSERT_EQ(h.rt().first(k.name)->id(), next_id);
      EXPECT_NEAR(x - h.rt().first(k.name)->x, 10.2, 1e-9);
      h.step(1);
      EXPECT_NE(h.rt().first(k.name)->id(), next_id);
    }
  }
}

TEST(Star, RespawnsFollowTheSeed) {
  // Each call builds a fresh harness, so the seed is the one thing that differs between runs.
  auto positions = [](std::uint64_t seed) {
    SimHarness h(std::nullopt, seed);
    h.step(62);
    open(h, {{"star_o", 300, 400, ""}, {"star_o", 10, 10, ""}});
    // Both stars start with the same delay and respawn together in frame 102, so the result holds
    // four random coordinates.
    h.step(102);
    std::vector<double> out;
    for (Object* s : h.rt().all("star_o")) out.insert(out.end(), {s->x, s->y});
    return out;
  };
  EXPECT_EQ(positions(5), positions(5));
  EXPECT_NE(positions(5), positions(6));
}

TEST(FadeIn, CoversTheScreenAndIsGoneInTheEleventhFrame) {
  SimHarness h;
  h.step(62);
  open(h, {{"black_fade_in_o", 200, 300, ""}, {"planets_o", 100, 100, ""}});
  Object* overlay = h.rt().first("black_fade_in_o");
  EXPECT_EQ(overlay->x, 0);
  EXPECT_EQ(overlay->y, 0);
  EXPECT_EQ(overlay->xscale, 100);
  EXPECT_EQ(overlay->alpha, 1);
  EXPECT_LT(overlay->depth, -1e6);
  EXPECT_EQ(h.rt().first("planets_o")->depth, 100);
  h.step(1);
  EXPECT_NEAR(overlay->alpha, 0.9, 1e-12);
  h.step(9);
  // This must come before overlay is read again: the pointer is of no use once the object has been
  // destroyed.
  ASSERT_NE(h.rt().first("black_fade_in_o"), nullptr);
  EXPECT_GT(overlay->alpha, 0);  // the rounding rest of ten subtractions
  EXPECT_NEAR(overlay->alpha, 0, 1e-9);
  // The tiny rest counts as nearly zero, so the eleventh timer call destroys the overlay instead
  // of subtracting again.
  h.step(1);
  EXPECT_EQ(h.rt().first("black_fade_in_o"), nullptr);
}

TEST(Firework, BangsAndBurstsOnItsOwnRhythm) {
  SimHarness h;
  h.step(62);
  h.state();  // clear the sound journal
  const auto start = open(h, {{"sadaat", 100, 100, ""}, {"sadat_2", 400, 100, ""}});
  std::vector<int> bangs;
  // Both fireworks bang on creation. With another count the list stays empty and the comparison at
  // the end fails.
  if (h.state()["sounds"]["started"].size() == 2) bangs = {0, 0};
  std::map<std::string, std::vector<int>> restarts;
  std::map<std::string, double> last_index;
  for (int f = 1; f <= 130; ++f) {
    h.step(1);
    auto started = h.state()["sounds"]["started"];
    // One entry for each sound, so two bangs in the same frame would be listed twice.
    for (std::size_t i = 0; i < started.size(); ++i) bangs.push_back(f);
    for (const char* kind : {"sadaat", "sadat_2"}) {
      Object* o = h.rt().first(kind);
      // A restart shows as the burst look going back to its start.
      if (o->sprite == "saadat_2" && (!last_index.count(kind) || o->image_index < last_index[kind]) &&
          o->image_index < 1)
        restarts[kind].push_back(f);
      // Stored after the comparison above, which needs the previous frame's index.
      if (o->sprite == "saadat_2") last_index[kind] = o->image_index;
    }
  }
  (void)start;
  // The two rhythms merged: 15 and then every 50 frames, 20 and then every 35, after the two bangs
  // of creation.
  EXPECT_EQ(bangs, (std::vector<int>{0, 0, 15, 20, 55, 65, 90, 115, 125}));
  EXPECT_EQ(restarts["sadaat"], (std::vector<int>{15, 65, 115}));
  EXPECT_EQ(restarts["sadat_2"], (std::vector<int>{20, 55, 90, 125}));
  // Between bursts the burst look holds its last frame.
  const SpriteInfo* burst = h.rt().catalogue().sprite("saadat_2");
  ASSERT_NE(burst, nullptr);
  h.step(20);  // frame 150: sadaat burst last at 115, next at 165
  EXPECT_EQ(h.rt().first("sadaat")->image_index, burst->frames - 1);
}

}  // namespace
}  // namespace zv
