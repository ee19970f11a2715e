#pragma once

// Sky box faces. Every pixel is coloured from its view direction through
// one sky function, so edges and horizons meet across all six faces.

#include <cmath>
#include <string>
#include <vector>

#include "CubeTextures.h"
#include "Noise.h"
#include "Picture.h"

namespace content {

const int kSkyFaceSize = 512;

struct Direction {
  float x, y, z;
};

inline Direction normalized(Direction d) {
  float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return Direction{d.x / len, d.y / len, d.z / len};
}

inline float dot(Direction a, Direction b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Towards the world's light, which sits far up at (-3000, 10000, -3000).
inline Direction sunDirection() { return normalized(Direction{-0.3f, 1.0f, -0.3f}); }

inline Rgba skyColor(Direction d) {
  const Rgba zenith = rgba(0.20f, 0.42f, 0.80f);
  const Rgba upper = rgba(0.38f, 0.62f, 0.92f);
  const Rgba horizon = rgba(0.78f, 0.87f, 0.95f);
  const Rgba haze = rgba(0.62f, 0.68f, 0.72f);
  const Rgba ground = rgba(0.24f, 0.27f, 0.28f);
  const float e = d.y;  // sine of the elevation
  Rgba c;
  if (e >= 0.0f) {
    c = mix(horizon, upper, smoothstep(0.0f, 0.35f, e));
    c = mix(c, zenith, smoothstep(0.3f, 1.0f, e));
  } else {
    c = mix(horizon, haze, smoothstep(0.0f, 0.06f, -e));
    c = mix(c, ground, smoothstep(0.04f, 0.5f, -e));
  }
  // Sun glow and disc.
  const float s = dot(d, sunDirection());
  const float glow = std::exp((s - 1.0f) * 6.0f) * 0.35f + std::exp((s - 1.0f) * 60.0f) * 0.5f;
  const float disc = smoothstep(0.9990f, 0.9994f, s);
  c = Rgba{c.r + glow * 1.0f, c.g + glow * 0.95f, c.b + glow * 0.8f, 1.0f};
  c = mix(c, rgba(1.0f, 0.98f, 0.92f), disc);
  // Clouds on a flat layer above the camera; the projection (x/y, z/y)
  // gives them perspective towards the horizon, where they fade out.
  if (e > 0.015f) {
    const float u = d.x / e * 0.9f, v = d.z / e * 0.9f;
    float density = planeFbm(u, v, 6, 200u, 0.55f);
    density = smoothstep(0.50f, 0.72f, density);
    const float fade = smoothstep(0.03f, 0.25f, e);
    density *= fade;
    // Lit from above: thicker parts are a little darker underneath.
    const float thickness = planeFbm(u + 0.37f, v - 0.21f, 3, 210u);
    Rgba cloud = mix(rgba(1.0f, 1.0f, 1.0f), rgba(0.78f, 0.82f, 0.88f), smoothstep(0.4f, 0.8f, thickness));
    cloud = mix(cloud, horizon, 1.0f - fade);
    c = mix(c, cloud, density * 0.9f);
  }
  return Rgba{clamp01(c.r), clamp01(c.g), clamp01(c.b), 1.0f};
}

// Direction of pixel (s, t) of a face, s and t in (-1, 1) from the left
// column and the top row. The mapping follows the engine's inside-out box:
// faces in file order bottom, top, left (-z), right (+z), front (+x),
// back (-x); side faces have the top row up.
inline Direction skyFaceDirection(int face, float s, float t) {
  switch (face) {
    case 0: return Direction{-s, -1.0f, -t};  // bottom
    case 1: return Direction{-s, 1.0f, -t};   // top
    case 2: return Direction{s, -t, -1.0f};   // left
    case 3: return Direction{-s, -t, 1.0f};   // right
    case 4: return Direction{1.0f, -t, s};    // front
    default: return Direction{-1.0f, -t, -s}; // back
  }
}

inline const char* skyFaceName(int face) {
  static const char* const names[6] = {"skybox/bottom.png", "skybox/top.png",   "skybox/left.png",
                                       "skybox/right.png",  "skybox/front.png", "skybox/back.png"};
  return names[face];
}

inline Picture makeSkyFace(int face) {
  const int n = kSkyFaceSize;
  Picture pic(n, n, false);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // 2 x 2 samples per pixel keep the cloud edges smooth.
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < 2; ++sy)
        for (int sx = 0; sx < 2; ++sx) {
          float s = (x + 0.25f + 0.5f * sx) / n * 2.0f - 1.0f;
          float t = (y + 0.25f + 0.5f * sy) / n * 2.0f - 1.0f;
          Rgba c = skyColor(normalized(skyFaceDirection(face, s, t)));
          sum = Rgba{sum.r + c.r, sum.g + c.g, sum.b + c.b, 1.0f};
        }
      // Under one byte step of dither against banding in the long gradients.
      const float dither = (hashUnit(x, y, 300u + static_cast<uint32_t>(face)) - 0.5f) / 255.0f;
      pic.at(x, y) = Rgba{sum.r * 0.25f + dither, sum.g * 0.25f + dither, sum.b * 0.25f + dither, 1.0f};
    }
  }
  return pic;
}

}  // namespace content
