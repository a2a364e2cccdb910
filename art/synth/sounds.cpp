// Recipes of the short sounds: the click, the refusal, the two jingles and the burst.
#include <cmath>

#include "art/synth/recipes.h"

namespace zv::synth {

Wave click() {
  Wave w(0.1);
  glass(w, 0.0, 1760, 0.09, 0.6);
  glass(w, 0.0, 2637, 0.05, 0.25);
  Noise n(7);
  for (long i = 0; i < 60; ++i) w.add(i, 0.3 * n.next() * (1.0 - i / 60.0));  // the tap itself
  w.normalise(0.6);
  w.fade_out(0.015);
  return w;
}

Wave refusal() {
  Wave w(0.35);
  buzz(w, 0.0, 147, 0.14, 0.5);
  buzz(w, 0.18, 131, 0.16, 0.5);
  w.normalise(0.55);
  w.fade_out(0.015);
  return w;
}

Wave win_jingle() {
  // C major climbing to the octave, then a bright chord that rings out.
  Wave w(1.8);
  const int run[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    bell(w, 0.11 * i, note(run[i]), 0.6, 0.5);
    glass(w, 0.11 * i, note(run[i] - 12), 0.35, 0.25);
  }
  for (int m : {72, 76, 79, 84, 88}) bell(w, 0.5, note(m), 1.3, 0.28);
  pad(w, 0.45, note(48), 1.35, 0.35);
  pad(w, 0.45, note(55), 1.35, 0.25);
  reverb(w, 0.25);
  w.normalise(0.7);
  w.fade_out(0.015);
  return w;
}

Wave lose_figure() {
  // G, F, E flat, then a long D over C minor: a sigh downwards.
  Wave w(1.6);
  const int fall[] = {67, 65, 63, 62};
  const double at[] = {0.0, 0.22, 0.44, 0.7};
  const double len[] = {0.3, 0.3, 0.34, 0.9};
  for (int i = 0; i < 4; ++i) {
    glass(w, at[i], note(fall[i]), len[i], 0.5);
    glass(w, at[i], note(fall[i] - 12), len[i], 0.3);
  }
  pad(w, 0.6, note(48), 1.0, 0.4);
  pad(w, 0.6, note(51), 1.0, 0.3);
  reverb(w, 0.3);
  w.normalise(0.65);
  w.fade_out(0.015);
  return w;
}

Wave burst() {
  // A low thump, then noise that darkens as it dies, then scattered crackles.
  Wave w(0.9);
  Noise n(2024);
  double low = 0, lower = 0;
  for (size_t i = 0; i < w.samples.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double cut = 0.05 + 0.5 * std::exp(-t * 6);  // one-pole low-pass that closes
    low += cut * (n.next() - low);
    lower += cut * (low - lower);
    double body = lower * std::exp(-t * 4.5) * std::min(1.0, t / 0.004);
    double thump = std::sin(6.283185307179586 * (70 - 30 * t) * t) * std::exp(-t * 9);
    w.samples[i] = static_cast<float>(1.6 * body + 0.6 * thump);
  }
  for (int k = 0; k < 26; ++k) {
    long at = static_cast<long>((0.18 + 0.6 * (n.next() * 0.5 + 0.5)) * kRate);
    double amp = 0.25 * (0.5 + 0.5 * n.next());
    for (long i = 0; i < 90; ++i) w.add(at + i, amp * n.next() * std::exp(-i / 18.0));
  }
  w.normalise(0.75);
  w.fade_out(0.015);
  return w;
}

std::vector<Recipe> recipes() {
  return {{"botton", click},   {"wrong_a", refusal},     {"bg_m", night_loop},
          {"win_m", win_jingle}, {"lose_m", lose_figure}, {"explosion", burst}};
}

}  // namespace zv::synth
