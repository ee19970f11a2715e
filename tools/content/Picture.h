/*
 * Holds the pixels row by row from y = 0 in one vector and changes them through at, blend or
 * forEach. Blend composites over what is already there, so the order of calls decides what ends up
 * on top. The free helpers ease and mix channel values, and toByte ends the float stage.
 */
#pragma once

// A floating-point RGBA canvas with straight (non-premultiplied) alpha, the
// working surface of every generated picture. Values are display values in
// 0..1; they are quantised to bytes only when the picture is written.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Fatal.h"

namespace content {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba rgba(float r, float g, float b, float a = 1.0f) { return Rgba{r, g, b, a}; }

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

inline float mixf(float a, float b, float t) { return a + (b - a) * t; }

inline Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return Rgba{mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t), mixf(a.a, b.a, t)};
}

inline Rgba scaled(const Rgba& c, float k) { return Rgba{c.r * k, c.g * k, c.b * k, c.a}; }

// Needs e0 and e1 to differ. The slope is zero at both ends: a quarter of the way gives 0.0625 *
// 2.5 = 0.15625.
inline float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

class Picture {
 public:
  Picture(int width, int height, bool hasAlpha, Rgba fill = Rgba{0, 0, 0, 0})
      : w(width), h(height), alpha(hasAlpha), pixels(static_cast<size_t>(width) * height, fill) {
    CHECK(width > 0 && height > 0);
  }

  int width() const { return w; }
  int height() const { return h; }
  bool hasAlpha() const { return alpha; }

  Rgba& at(int x, int y) {
    CHECK(x >= 0 && x < w && y >= 0 && y < h);
    return pixels[static_cast<size_t>(y) * w + x];
  }
  const Rgba& at(int x, int y) const {
    CHECK(x >= 0 && x < w && y >= 0 && y < h);
    return pixels[static_cast<size_t>(y) * w + x];
  }

  bool contains(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }

  // Source-over compositing of colour c weighted by coverage (0..1).
  void blend(int x, int y, const Rgba& c, float coverage) {
    // Off-canvas pixels are dropped here, while at would fail its CHECK, so shapes and glyphs may
    // hang over the edge.
    if (!contains(x, y)) return;
    float sa = clamp01(c.a * coverage);
    if (sa <= 0.0f) return;
    Rgba& d = at(x, y);
    float da = d.a * (1.0f - sa);
    float oa = sa + da;
    if (oa <= 0.0f) {
      d = Rgba{c.r, c.g, c.b, 0};
      return;
    }
    // Straight alpha needs the weighted sum divided by the new alpha. Over a fully transparent
    // pixel da is 0 and the result is c, so the hidden colour underneath does not tint it.
    d.r = (c.r * sa + d.r * da) / oa;
    d.g = (c.g * sa + d.g * da) / oa;
    d.b = (c.b * sa + d.b * da) / oa;
    d.a = oa;
  }

  template <typename F>
  void forEach(F f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f(x, y, at(x, y));
  }

 private:
  int w, h;
  bool alpha;
  std::vector<Rgba> pixels;
};

// Clamping first keeps 1.2 from wrapping to a dark byte; 0.5 gives 127.5, which lround takes to
// 128.
inline unsigned char toByte(float v) {
  return static_cast<unsigned char>(std::lround(clamp01(v) * 255.0f));
}

}  // namespace content
