#pragma once
// A mono sound being made: a buffer of samples in -1..1 at the synthesiser's
// rate, the voices that add notes to it, and the WAV writer.
// Used by the sound recipes (sounds.cpp, music.cpp) and by zv_synth's main.

#include <cstdint>
#include <string>
#include <vector>

namespace zv::synth {

inline constexpr int kRate = 22050;

// A fixed pseudo-random sequence (numerical recipes LCG), so every run makes the same bytes.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double next();  // -1..1
 private:
  uint32_t state_;
};

struct Wave {
  std::vector<float> samples;
  bool loop = false;  // notes past the end wrap round to the start

  explicit Wave(double seconds, bool looping = false);
  double seconds() const { return static_cast<double>(samples.size()) / kRate; }
  void add(long index, double value);
  void normalise(double peak);  // scales so the loudest sample is `peak`
  void fade_out(double seconds);  // ends a one-shot sound at silence, without a click
};

// Voices: each adds one note that starts at `start` seconds.
void bell(Wave& w, double start, double freq, double length, double amp);
void glass(Wave& w, double start, double freq, double length, double amp);
void pad(Wave& w, double start, double freq, double length, double amp);
void bass(Wave& w, double start, double freq, double length, double amp);
void buzz(Wave& w, double start, double freq, double length, double amp);

// Frequency of a MIDI note number (69 = A 440 Hz).
double note(int midi);

// A small room: four combs and two all-passes. On a looping wave the tail of
// the end carries on into the start, so the loop has no seam.
void reverb(Wave& w, double mix);

// Writes 16-bit mono PCM; false when the file cannot be written.
bool write_wav(const Wave& w, const std::string& path);

}  // namespace zv::synth
