#pragma once

// Deterministic pseudo-random numbers and noise. Everything is a pure
// function of integer inputs and a seed, so every run draws the same
// pictures on every machine with the same floating-point library.

#include <cmath>
#include <cstdint>

namespace content {

inline uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

inline uint32_t hash3(int a, int b, uint32_t seed) {
  uint32_t h = hash32(seed * 0x9e3779b9u + 0x85ebca6bu);
  h = hash32(h ^ static_cast<uint32_t>(a) * 0xc2b2ae35u);
  h = hash32(h ^ static_cast<uint32_t>(b) * 0x27d4eb2fu);
  return h;
}

// Uniform value in [0, 1) for the lattice point (a, b).
inline float hashUnit(int a, int b, uint32_t seed) {
  return static_cast<float>(hash3(a, b, seed) >> 8) * (1.0f / 16777216.0f);
}

// Small sequential generator for placing features.
class Random {
 public:
  explicit Random(uint32_t seed) : state(hash32(seed) | 1u) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state;
};

inline int wrapIndex(int i, int period) { return ((i % period) + period) % period; }

// Value noise on an integer lattice; u and v in cell units. It repeats
// every periodU cells along u and periodV cells along v, so a texture whose
// side is a whole number of periods tiles without a seam. A period <= 0
// means no repeat along that axis.
inline float valueNoise(float u, float v, int periodU, int periodV, uint32_t seed) {
  int i = static_cast<int>(std::floor(u));
  int j = static_cast<int>(std::floor(v));
  float fu = u - i, fv = v - j;
  fu = fu * fu * (3.0f - 2.0f * fu);
  fv = fv * fv * (3.0f - 2.0f * fv);
  auto lattice = [&](int a, int b) {
    if (periodU > 0) a = wrapIndex(a, periodU);
    if (periodV > 0) b = wrapIndex(b, periodV);
    return hashUnit(a, b, seed);
  };
  float n00 = lattice(i, j), n10 = lattice(i + 1, j);
  float n01 = lattice(i, j + 1), n11 = lattice(i + 1, j + 1);
  float top = n00 + (n10 - n00) * fu;
  float bottom = n01 + (n11 - n01) * fu;
  return top + (bottom - top) * fv;
}

// Fractal sum over octaves, result in [0, 1]. (x, y) in [0, 1) over one
// tile; the first octave has cellsU x cellsV cells across the tile and each
// further octave doubles both, so the sum tiles too. Unequal counts stretch
// the pattern (grain, streaks).
inline float tileFbm(float x, float y, int cellsU, int cellsV, int octaves, uint32_t seed, float gain = 0.5f) {
  float sum = 0, norm = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * valueNoise(x * cellsU, y * cellsV, cellsU, cellsV, seed + 101u * o);
    norm += amplitude;
    amplitude *= gain;
    cellsU *= 2;
    cellsV *= 2;
  }
  return sum / norm;
}

// Square-cell form of tileFbm.
inline float tileFbm(float x, float y, int cells, int octaves, uint32_t seed) {
  return tileFbm(x, y, cells, cells, octaves, seed);
}

// Non-repeating fractal sum for the sky (plane coordinates).
inline float planeFbm(float u, float v, int octaves, uint32_t seed, float gain = 0.5f) {
  float sum = 0, norm = 0, amplitude = 1, frequency = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * valueNoise(u * frequency, v * frequency, 0, 0, seed + 131u * o);
    norm += amplitude;
    amplitude *= gain;
    frequency *= 2.03f;
  }
  return sum / norm;
}

// Distances to the nearest and second-nearest feature point of a tileable
// cellular pattern with `cells` x `cells` cells over the tile; (x, y) in
// [0, 1). One jittered point per cell.
struct CellDistance {
  float nearest = 0;
  float second = 0;
  int cellX = 0;
  int cellY = 0;
};

inline CellDistance tileCells(float x, float y, int cells, uint32_t seed, float jitter = 0.8f) {
  float u = x * cells, v = y * cells;
  int ci = static_cast<int>(std::floor(u));
  int cj = static_cast<int>(std::floor(v));
  CellDistance result;
  result.nearest = 1e9f;
  result.second = 1e9f;
  for (int dj = -2; dj <= 2; ++dj) {
    for (int di = -2; di <= 2; ++di) {
      int a = ci + di, b = cj + dj;
      int wa = wrapIndex(a, cells), wb = wrapIndex(b, cells);
      float px = a + 0.5f + (hashUnit(wa, wb, seed) - 0.5f) * jitter;
      float py = b + 0.5f + (hashUnit(wa, wb, seed + 7u) - 0.5f) * jitter;
      float d = std::sqrt((px - u) * (px - u) + (py - v) * (py - v));
      if (d < result.nearest) {
        result.second = result.nearest;
        result.nearest = d;
        result.cellX = wa;
        result.cellY = wb;
      } else if (d < result.second) {
        result.second = d;
      }
    }
  }
  return result;
}

}  // namespace content
