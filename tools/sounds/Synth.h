#pragma once

// Small deterministic synthesis kit: signals are sample vectors at one fixed
// rate, built from noise and gliding sines, shaped and mixed, then rounded to
// 16 bits. No state outside the arguments, so every run gives the same sound.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/Fatal.h"
#include "WavFile.h"

namespace sounds {

const int SAMPLE_RATE = 22050;
const double PI = 3.14159265358979323846;

using Signal = std::vector<double>;

inline size_t sampleCount(double seconds) {
  CHECK(seconds >= 0.0);
  return static_cast<size_t>(std::lround(seconds * SAMPLE_RATE));
}

inline double timeOf(size_t index) { return static_cast<double>(index) / SAMPLE_RATE; }

// White noise in [-1, 1) from a 32-bit linear congruential generator.
inline Signal noise(double seconds, uint32_t seed) {
  Signal out(sampleCount(seconds));
  uint32_t state = seed;
  for (double& sample : out) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
  return out;
}

// A sine whose pitch moves exponentially from `from` to `to` Hz over the
// signal, with an optional vibrato (relative depth, rate in Hz).
inline Signal glide(double from, double to, double seconds, double vibratoDepth = 0.0, double vibratoRate = 0.0) {
  CHECK(from > 0.0 && to > 0.0);
  Signal out(sampleCount(seconds));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    const double progress = seconds > 0.0 ? t / seconds : 0.0;
    const double frequency =
        from * std::pow(to / from, progress) * (1.0 + vibratoDepth * std::sin(2.0 * PI * vibratoRate * t));
    out[i] = std::sin(phase);
    phase += 2.0 * PI * frequency / SAMPLE_RATE;
  }
  return out;
}

inline Signal tone(double frequency, double seconds) { return glide(frequency, frequency, seconds); }

// Sum of harmonics of one pitch: weights[k] scales harmonic k + 1.
inline Signal harmonics(double frequency, double seconds, const std::vector<double>& weights) {
  Signal out(sampleCount(seconds), 0.0);
  for (size_t k = 0; k < weights.size(); ++k) {
    const Signal partial = tone(frequency * static_cast<double>(k + 1), seconds);
    for (size_t i = 0; i < out.size(); ++i) out[i] += weights[k] * partial[i];
  }
  return out;
}

// Linear rise over `attack` seconds, then exponential fall with time
// constant `decay`.
inline void strike(Signal& signal, double attack, double decay) {
  CHECK(attack > 0.0 && decay > 0.0);
  for (size_t i = 0; i < signal.size(); ++i) {
    const double t = timeOf(i);
    signal[i] *= t < attack ? t / attack : std::exp(-(t - attack) / decay);
  }
}

// Half-cosine taper to 0 over the last `seconds`, so the sound ends without
// a click.
inline void fadeOut(Signal& signal, double seconds) {
  const size_t length = std::min(sampleCount(seconds), signal.size());
  for (size_t k = 0; k < length; ++k)
    signal[signal.size() - 1 - k] *= 0.5 - 0.5 * std::cos(PI * static_cast<double>(k) / static_cast<double>(length));
}

// One-pole low-pass filter.
inline void lowPass(Signal& signal, double cutoff) {
  const double a = std::exp(-2.0 * PI * cutoff / SAMPLE_RATE);
  double state = 0.0;
  for (double& sample : signal) {
    state = (1.0 - a) * sample + a * state;
    sample = state;
  }
}

// Adds `part` times `gain` into `mix` from `startSeconds` on, growing `mix`
// as needed.
inline void addAt(Signal& mix, const Signal& part, double startSeconds, double gain) {
  const size_t start = sampleCount(startSeconds);
  if (mix.size() < start + part.size()) mix.resize(start + part.size(), 0.0);
  for (size_t i = 0; i < part.size(); ++i) mix[start + i] += gain * part[i];
}

// Scales so that the largest magnitude is `peak` (of full scale).
inline void normalise(Signal& signal, double peak) {
  double largest = 0.0;
  for (double sample : signal) largest = std::max(largest, std::fabs(sample));
  CHECK(largest > 0.0);
  for (double& sample : signal) sample *= peak / largest;
}

inline PcmSound toPcm(const Signal& signal) {
  PcmSound sound;
  sound.sampleRate = SAMPLE_RATE;
  sound.channels = 1;
  sound.samples.reserve(signal.size());
  for (double sample : signal) {
    const double scaled = std::round(std::clamp(sample, -1.0, 1.0) * 32767.0);
    sound.samples.push_back(static_cast<int16_t>(scaled));
  }
  return sound;
}

}  // namespace sounds
