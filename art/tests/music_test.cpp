// The background music loops without a gap or a click, and the synthesiser's
// looping buffer carries note tails round from the end to the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "art/check/probe.h"
#include "art/synth/wave.h"

namespace zv::art {
namespace {

double rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / count);
}

TEST(Music, LoopRunsOnFromItsEndIntoItsStart) {
  auto snd = load_ogg(std::string(ZV_ASSET_DIR) + "/sounds/bg_m.ogg");
  ASSERT_TRUE(snd);
  const auto& s = snd->samples;
  ASSERT_GE(snd->seconds(), 30.0);
  float biggest_step = 0;
  for (size_t i = 1; i < s.size(); ++i) biggest_step = std::max(biggest_step, std::fabs(s[i] - s[i - 1]));
  EXPECT_LE(std::fabs(s.front() - s.back()), biggest_step) << "the seam clicks";
  // No fade to silence on either side of the seam: it sounds as full as the rest.
  size_t window = static_cast<size_t>(snd->rate / 20);
  double whole = rms(s, 0, s.size());
  EXPECT_GT(rms(s, 0, window), 0.3 * whole);
  EXPECT_GT(rms(s, s.size() - window, window), 0.3 * whole);
}

TEST(Music, LoopingWaveWrapsNotesAndOneShotDropsThem) {
  synth::Wave loop(1.0, true), once(1.0, false);
  long n = static_cast<long>(loop.samples.size());
  loop.add(n + 3, 0.5);
  once.add(n + 3, 0.5);
  loop.add(-1, 0.25);
  EXPECT_FLOAT_EQ(loop.samples[3], 0.5f);
  EXPECT_FLOAT_EQ(loop.samples[n - 1], 0.25f);
  EXPECT_TRUE(std::all_of(once.samples.begin(), once.samples.end(), [](float v) { return v == 0; }));
}

TEST(Music, OneShotSoundsEndInSilence) {
  for (const char* name : {"botton", "wrong_a", "win_m", "lose_m", "explosion"}) {
    auto snd = load_ogg(std::string(ZV_ASSET_DIR) + "/sounds/" + name + ".ogg");
    ASSERT_TRUE(snd) << name;
    EXPECT_LT(std::fabs(snd->samples.back()), 0.02) << name << " ends with a click";
  }
}

}  // namespace
}  // namespace zv::art
