// The background loop bg_m: twelve bars of 4/4 at 90 beats a minute (32 s),
// pad, bass, a glass arpeggio and a bell melody in D major. The wave loops,
// so the rings of the last bar carry on into the first and the seam is silent.
#include "art/synth/recipes.h"

namespace zv::synth {

namespace {
constexpr double kBeat = 60.0 / 90.0;
constexpr int kBars = 12;

struct Chord {
  int bass;
  int pad[4];
  int arp[4];  // rising chord tones of the arpeggio
};

// D major, B minor 7, G major 7, A add 9: I - vi - IV - V, then round again.
constexpr Chord kChords[4] = {
    {38, {50, 57, 61, 66}, {62, 66, 69, 73}},
    {35, {54, 57, 59, 62}, {59, 62, 66, 69}},
    {43, {55, 59, 62, 66}, {59, 62, 66, 71}},
    {45, {57, 61, 64, 71}, {61, 64, 69, 71}},
};

struct Tone {
  int bar;
  double beat, beats;
  int midi;
};

// Bars 4-7 sing a phrase; bars 8-11 answer it and lead back to the top.
constexpr Tone kMelody[] = {
    {4, 0, 1.5, 74}, {4, 1.5, 0.5, 76}, {4, 2, 2, 78},
    {5, 0, 1.5, 81}, {5, 1.5, 0.5, 78}, {5, 2, 1, 76}, {5, 3, 1, 74},
    {6, 0, 2, 71},   {6, 2, 1, 74},     {6, 3, 1, 78},
    {7, 0, 3, 76},   {7, 3, 1, 69},
    {8, 0, 1, 78},   {8, 1, 1, 81},     {8, 2, 2, 83},
    {9, 0, 1.5, 81}, {9, 1.5, 0.5, 78}, {9, 2, 2, 74},
    {10, 0, 1, 76},  {10, 1, 1, 74},    {10, 2, 1, 71}, {10, 3, 1, 74},
    {11, 0, 2, 73},  {11, 2, 2, 69},
};
}  // namespace

Wave night_loop() {
  const double bar = 4 * kBeat;
  Wave w(kBars * bar, true);
  for (int b = 0; b < kBars; ++b) {
    const Chord& c = kChords[b % 4];
    double at = b * bar;
    for (int m : c.pad) pad(w, at, note(m), bar + 1.0, 0.16);  // the swell overlaps the next bar
    bass(w, at, note(c.bass), 2 * kBeat, 0.45);
    bass(w, at + 2 * kBeat, note(c.bass), 2 * kBeat, 0.35);
    if (b < 4) {
      // the opening bars: one bell per beat, high and soft
      for (int k = 0; k < 4; ++k) bell(w, at + k * kBeat, note(c.arp[(k * 3) % 4] + 12), 1.2, 0.08);
    } else {
      const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
      for (int k = 0; k < 8; ++k) glass(w, at + k * kBeat / 2, note(c.arp[order[k]]), 0.5, 0.10);
    }
  }
  for (const Tone& t : kMelody)
    bell(w, t.bar * bar + t.beat * kBeat, note(t.midi), t.beats * kBeat + 0.8, 0.2);
  reverb(w, 0.3);
  w.normalise(0.6);
  return w;
}

}  // namespace zv::synth
