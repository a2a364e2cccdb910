// Voices, room and WAV writer of the synthesiser.
#include "art/synth/wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zv::synth {

namespace {
constexpr double kTau = 6.283185307179586;

// Attack-release envelope: rises over `attack`, falls over `release` at the end of `length`.
double envelope(double t, double length, double attack, double release) {
  if (t < 0 || t > length) return 0;
  // The two ramps are multiplied, so a note shorter than attack plus release never reaches full
  // level. A pad of length 1.0 with attack 0.9 and release 1.2 peaks halfway at about 0.56 * 0.42
  // = 0.23.
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
  return a * r;
}

template <class Sample>
void render(Wave& w, double start, double length, Sample sample) {
  // Each voice sees time from its own start and is added to what is there, so voices mix in any
  // order. Wave::add deals with samples that fall outside the wave.
  long first = std::lround(start * kRate);
  long count = std::lround(length * kRate);
  for (long i = 0; i < count; ++i) w.add(first + i, sample(static_cast<double>(i) / kRate));
}
}  // namespace

double Noise::next() {
  // The sequence depends only on the seed, so a recipe gives the same noise on every run. The
  // division maps a 32-bit state to -1 up to just below 1.
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

Wave::Wave(double seconds, bool looping) : samples(std::lround(seconds * kRate), 0.0f), loop(looping) {}

void Wave::add(long index, double value) {
  long n = static_cast<long>(samples.size());
  // The second modulo is for negative indexes, whose remainder is negative in C++: with n = 100,
  // -3 becomes 97 and 105 becomes 5. Without looping, samples outside the wave are dropped.
  if (loop) index = ((index % n) + n) % n;
  if (index >= 0 && index < n) samples[index] += static_cast<float>(value);
}

void Wave::normalise(double peak) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::fabs(s));
  // A silent wave has no peak to scale by and stays as it is, which avoids a division by zero.
  if (top <= 0) return;
  float k = static_cast<float>(peak / top);
  for (float& s : samples) s *= k;
}

void Wave::fade_out(double seconds) {
  size_t n = std::min(samples.size(), static_cast<size_t>(std::lround(seconds * kRate)));
  // Runs backwards from the last sample, which is multiplied by 0, so the sound ends on exact
  // silence instead of a click.
  for (size_t i = 0; i < n; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / n;
}

// MIDI note 69 is 440 Hz and twelve steps double the frequency, so 81 gives 880.
double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void bell(Wave& w, double start, double freq, double length, double amp) {
  // FM with a 3.5 ratio gives the inharmonic shimmer of a small bell.
  render(w, start, length, [=](double t) {
    // The index sets how strong the overtones are. It falls faster than the loudness, so the
    // strike is bright and the ring is nearly a plain sine.
    double index = 1.6 * std::exp(-t * 7);
    double m = std::sin(kTau * freq * 3.5 * t);
    return amp * envelope(t, length, 0.004, 0.05) * std::exp(-t * 2.8) * std::sin(kTau * freq * t + index * m);
  });
}

void glass(Wave& w, double start, double freq, double length, double amp) {
  // A soft mallet: FM at ratio 1 with a fast-falling index, then a pure tone.
  render(w, start, length, [=](double t) {
    double index = 1.1 * std::exp(-t * 12);
    double m = std::sin(kTau * freq * t);
    return amp * envelope(t, length, 0.006, 0.08) * std::exp(-t * 3.5) * std::sin(kTau * freq * t + index * m);
  });
}

void pad(Wave& w, double start, double freq, double length, double amp) {
  // Six harmonics falling as 1/k^2, twice, detuned, with a slow swell.
  render(w, start, length, [=](double t) {
    double v = 0;
    for (int k = 1; k <= 6; ++k) {
      double a = 1.0 / (k * k);
      // The pair lies 0.3 percent above and below the pitch and beats slowly: about 0.8 times a
      // second for the fundamental of note 48 (130.8 Hz). The phase offset k keeps the two from
      // starting in step.
      v += a * (std::sin(kTau * freq * k * 1.003 * t) + std::sin(kTau * freq * k * 0.997 * t + k));
    }
    double swell = 1.0 + 0.12 * std::sin(kTau * 0.25 * t);
    return amp * 0.35 * envelope(t, length, 0.9, 1.2) * swell * v;
  });
}

void bass(Wave& w, double start, double freq, double length, double amp) {
  render(w, start, length, [=](double t) {
    // The octave above is mixed in at a quarter. The level sinks from 1 towards 0.55 rather than
    // to nothing, so a held note keeps its body until the release.
    double v = std::sin(kTau * freq * t) + 0.25 * std::sin(kTau * 2 * freq * t);
    return amp * envelope(t, length, 0.03, 0.25) * (0.55 + 0.45 * std::exp(-t * 1.5)) * v;
  });
}

void buzz(Wave& w, double start, double freq, double length, double amp) {
  // Odd harmonics make a hollow square-like tone that drops a little in pitch.
  render(w, start, length, [=](double t) {
    // The phase multiplies f by t again, so the pitch heard falls twice as fast as f: a 147 Hz
    // buzz has f at 129 Hz by its end but sounds at about 112 Hz.
    double f = freq * (1.0 - 0.12 * t / length);
    double v = 0;
    for (int k = 1; k <= 9; k += 2) v += std::sin(kTau * f * k * t) / k;
    return amp * envelope(t, length, 0.005, 0.03) * v;
  });
}

// Four damped combs side by side build the echoes, then two all-pass stages in a row blur them.
// The dry samples are only read until the final mix.
void reverb(Wave& w, double mix) {
  const int comb_len[4] = {1116, 1188, 1277, 1356};
  const int pass_len[2] = {225, 556};
  std::vector<std::vector<float>> comb(4), pass(2);
  // The delay lengths are given for 44100 Hz and scaled to kRate, so the room keeps its size if
  // the rate changes. They differ so that the echoes do not fall together.
  for (int i = 0; i < 4; ++i) comb[i].assign(comb_len[i] * kRate / 44100, 0.0f);
  for (int i = 0; i < 2; ++i) pass[i].assign(pass_len[i] * kRate / 44100, 0.0f);
  std::vector<size_t> ci(4, 0), pi(2, 0);
  std::vector<float> wet(w.samples.size(), 0.0f);
  float low[4] = {0, 0, 0, 0};
  // A looping wave is run twice: the second pass starts with the tail of the first.
  int passes = w.loop ? 2 : 1;
  // The delay lines and low are not cleared between passes, and wet is overwritten, so the second
  // pass alone is heard, with the tail of the end already ringing at the start.
  for (int p = 0; p < passes; ++p) {
    for (size_t n = 0; n < w.samples.size(); ++n) {
      float in = w.samples[n] * 0.2f, out = 0;
      for (int i = 0; i < 4; ++i) {
        float y = comb[i][ci[i]];
        low[i] = y * 0.6f + low[i] * 0.4f;  // damping: highs die sooner
        // The feedback must stay below 1 for the echoes to die away; nearer to 1 they ring longer.
        comb[i][ci[i]] = in + low[i] * 0.82f;
        ci[i] = (ci[i] + 1) % comb[i].size();
        out += y;
      }
      for (int i = 0; i < 2; ++i) {
        float b = pass[i][pi[i]];
        float y = -out + b;
        pass[i][pi[i]] = out + b * 0.5f;
        pi[i] = (pi[i] + 1) % pass[i].size();
        out = y;
      }
      wet[n] = out;
    }
  }
  // The factor 3 makes up for the wet path being fed at 0.2: a mix of 0.3 keeps 0.7 of the dry
  // sound and adds 0.9 of the wet.
  for (size_t n = 0; n < w.samples.size(); ++n)
    w.samples[n] = static_cast<float>(w.samples[n] * (1 - mix) + wet[n] * mix * 3.0);
}

bool write_wav(const Wave& w, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  // The bytes go out one by one, lowest first, as WAV wants them on any machine.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xff, out); };
  auto u16 = [&](uint16_t v) { std::fputc(v & 0xff, out); std::fputc(v >> 8, out); };
  uint32_t bytes = static_cast<uint32_t>(w.samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes, hence 36 for the rest of the 44-byte header
  // plus the data.
  std::fputs("RIFF", out); u32(36 + bytes); std::fputs("WAVEfmt ", out);
  u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  std::fputs("data", out); u32(bytes);
  for (float s : w.samples) {
    // Clamping makes a peak beyond full scale flatten at 32767 instead of wrapping round to the
    // opposite sign.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  // Closing flushes what is still buffered, so a write that fails only then also returns false.
  return std::fclose(out) == 0;
}

}  // namespace zv::synth
