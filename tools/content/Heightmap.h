#pragma once

// The demo's height map for the editor's landscape generator: an island in
// a shallow sea. The red channel (grey here) is the ground height: 0 is the
// sea floor, about 25 the shore line when the landscape's base lies six
// cubes below the water, 255 the highest peak. Picture x runs along world
// x (east), picture y along world z (south).
//
// Layout in [-1, 1] coordinates: a mountain range along the north-west
// with its highest peak left of the north; a river valley that starts
// below the peak, winds south past a meadow in the centre (where the
// landscape's middle, and so the editor's cursor, lies) and opens into a
// bay on the south coast; rolling hills in the east; a beach all around;
// a small islet off the north-east coast.

#include <cmath>
#include <cstdint>

#include "Noise.h"
#include "Picture.h"

namespace content {

namespace heightmap {

struct Point {
  float x, y;
};

inline float bump(float x, float y, Point centre, float radius) {
  const float dx = (x - centre.x) / radius, dy = (y - centre.y) / radius;
  return std::exp(-(dx * dx + dy * dy));
}

// The valley's course from the mountains (t = 0) to the bay (t = 1); it
// passes east of the meadow in the centre.
inline Point riverAt(float t) { return Point{-0.12f + 0.40f * t + 0.17f * std::sin(6.3f * t), -0.52f + 1.40f * t}; }

// Distance to the river's course and where along it the nearest point lies.
inline float riverDistance(float x, float y, float& along) {
  constexpr int STEPS = 96;
  float best = 1e9f;
  along = 0.f;
  Point a = riverAt(0.f);
  for (int i = 1; i <= STEPS; ++i) {
    const float t1 = static_cast<float>(i) / STEPS;
    const Point b = riverAt(t1);
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float s = clamp01(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey));
    const float px = a.x + ex * s - x, py = a.y + ey * s - y;
    const float d = std::sqrt(px * px + py * py);
    if (d < best) {
      best = d;
      along = (static_cast<float>(i - 1) + s) / STEPS;
    }
    a = b;
  }
  return best;
}

// Height in 0..1 at (x, y) in [-1, 1].
inline float islandHeight(float x, float y) {
  // Coast: a slightly oval island whose shore wanders in capes and coves.
  const float coastNoise = 0.7f * planeFbm(x * 2.0f + 7.f, y * 2.0f + 3.f, 3, 901u) +
                           0.3f * planeFbm(x * 6.0f + 2.f, y * 6.0f + 9.f, 3, 903u);
  const float r = std::sqrt(x * x + (y * 1.08f) * (y * 1.08f)) + 0.34f * (coastNoise - 0.5f);
  // The bay where the valley meets the sea cuts into the south coast.
  const float bay = bump(x, y, Point{0.27f, 0.84f}, 0.17f);
  const float land = smoothstep(0.84f, 0.70f, r + 0.22f * bay);
  const float inland = smoothstep(0.74f, 0.40f, r);

  // Beach (about 0.11), then land rising to a plateau inland.
  float h = 0.11f + 0.27f * inland;
  // Mountains: a ridge of peaks along the north-west and the main summit.
  const float ridgeAlong = clamp01((x + 0.72f) / 0.90f);
  const Point ridge{-0.72f + 0.90f * ridgeAlong, -0.10f - 0.50f * ridgeAlong};
  const float ridgeDistance = std::sqrt((x - ridge.x) * (x - ridge.x) + (y - ridge.y) * (y - ridge.y));
  const float ridgeShape = std::exp(-(ridgeDistance / 0.15f) * (ridgeDistance / 0.15f));
  const float peaks = 0.65f + 0.35f * std::sin(ridgeAlong * 19.f + 1.f);
  h += 0.45f * ridgeShape * peaks * smoothstep(1.1f, 0.9f, ridgeAlong + 0.1f) * inland;
  h += 0.45f * bump(x, y, Point{-0.30f, -0.42f}, 0.13f);
  // Rolling hills in the east and south-west.
  h += 0.26f * bump(x, y, Point{0.50f, -0.10f}, 0.15f);
  h += 0.20f * bump(x, y, Point{0.55f, 0.28f}, 0.11f);
  h += 0.14f * bump(x, y, Point{0.36f, 0.08f}, 0.09f);
  h += 0.16f * bump(x, y, Point{-0.42f, 0.38f}, 0.14f);
  h += 0.10f * bump(x, y, Point{-0.15f, 0.55f}, 0.09f);
  // Texture of the ground: small hummocks, stronger on the heights.
  const float detail = planeFbm(x * 9.f + 1.5f, y * 9.f + 4.f, 4, 902u) - 0.5f;
  h += (0.04f + 0.08f * smoothstep(0.3f, 0.6f, h)) * detail;
  // The meadow in the centre is nearly flat.
  const float meadow = bump(x, y, Point{-0.02f, 0.02f}, 0.15f);
  h = mixf(h, 0.30f + 0.015f * detail, 0.9f * meadow);

  // The valley: a trough whose grassy floor falls gently from below the
  // summit; its last stretch lies under water, an inlet from the bay.
  float along = 0.f;
  const float d = riverDistance(x, y, along);
  const float floorLevel = mixf(0.25f, 0.18f, smoothstep(0.f, 0.5f, along)) - 0.16f * smoothstep(0.5f, 0.85f, along);
  const float width = 0.04f + 0.05f * along;
  const float trough = smoothstep(width + 0.14f, width, d) * smoothstep(-0.02f, 0.06f, along);
  h = mixf(h, std::fmin(h, floorLevel + 0.02f * detail), trough);

  // Sea floor: shallow along the shore, deeper far out.
  const float sea = 0.02f + 0.06f * smoothstep(1.3f, 0.8f, r);
  float height = mixf(sea, h, land);
  // An islet off the north-east coast.
  height = std::fmax(height, 0.02f + 0.26f * bump(x, y, Point{0.74f, -0.64f}, 0.065f));
  return clamp01(height);
}

}  // namespace heightmap

// A size x size grey picture of the island.
inline Picture makeHeightmap(int size) {
  Picture picture(size, size, false);
  picture.forEach([size](int px, int py, Rgba& out) {
    const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
    const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
    const float h = heightmap::islandHeight(x, y);
    out = rgba(h, h, h);
  });
  return picture;
}

}  // namespace content
