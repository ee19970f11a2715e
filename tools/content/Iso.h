#pragma once

// Small isometric cube scenes drawn with the cube face pictures, for the
// menus and the loading card.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Picture.h"

namespace content {

struct IsoCube {
  int x, y, z;  // grid cell, y up
  const Picture* top;
  const Picture* side;
};

class IsoScene {
 public:
  // origin: screen position of the grid point (0, 0, 0); edge: cube size in pixels.
  IsoScene(float originX, float originY, float edge) : ox(originX), oy(originY), s(edge) {}

  void add(int x, int y, int z, const Picture& top, const Picture& side) { cubes.push_back({x, y, z, &top, &side}); }

  // Painter's order for a viewer on the (+x, +y, +z) side: cubes with a
  // smaller x + y + z are further away; equal sums never overlap.
  void draw(Picture& pic) const {
    std::vector<IsoCube> sorted = cubes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const IsoCube& a, const IsoCube& b) {
      return a.x + a.y + a.z < b.x + b.y + b.z;
    });
    for (const IsoCube& c : sorted) drawCube(pic, c);
  }

 private:
  struct ScreenPoint {
    float x, y;
  };

  ScreenPoint project(float x, float y, float z) const {
    const float c30 = 0.8660254f;
    return ScreenPoint{ox + (x - z) * c30 * s, oy + (x + z) * 0.5f * s - y * s};
  }

  void drawCube(Picture& pic, const IsoCube& c) const {
    const float x = static_cast<float>(c.x), y = static_cast<float>(c.y), z = static_cast<float>(c.z);
    // Top: u along x, v along z.
    drawFace(pic, project(x, y + 1, z), project(x + 1, y + 1, z), project(x, y + 1, z + 1), *c.top, 1.0f);
    // +z face (left on screen): u along x, v downwards.
    drawFace(pic, project(x, y + 1, z + 1), project(x + 1, y + 1, z + 1), project(x, y, z + 1), *c.side, 0.80f);
    // +x face (right on screen): u along -z, v downwards.
    drawFace(pic, project(x + 1, y + 1, z + 1), project(x + 1, y + 1, z), project(x + 1, y, z + 1), *c.side, 0.62f);
  }

  // Parallelogram with corner p0, u edge to pu and v edge to pv; the picture
  // spans it once. 3 x 3 samples per pixel.
  void drawFace(Picture& pic, ScreenPoint p0, ScreenPoint pu, ScreenPoint pv, const Picture& tex, float light) const {
    const float ux = pu.x - p0.x, uy = pu.y - p0.y, vx = pv.x - p0.x, vy = pv.y - p0.y;
    const float det = ux * vy - uy * vx;
    const float minX = std::min({p0.x, pu.x, pv.x, pu.x + vx}), maxX = std::max({p0.x, pu.x, pv.x, pu.x + vx});
    const float minY = std::min({p0.y, pu.y, pv.y, pu.y + vy}), maxY = std::max({p0.y, pu.y, pv.y, pu.y + vy});
    for (int py = static_cast<int>(minY) - 1; py <= static_cast<int>(maxY) + 1; ++py) {
      for (int px = static_cast<int>(minX) - 1; px <= static_cast<int>(maxX) + 1; ++px) {
        if (!pic.contains(px, py)) continue;
        Rgba sum{0, 0, 0, 0};
        int hits = 0;
        for (int sy = 0; sy < 3; ++sy) {
          for (int sx = 0; sx < 3; ++sx) {
            const float qx = px + (sx + 0.5f) / 3.0f - p0.x, qy = py + (sy + 0.5f) / 3.0f - p0.y;
            const float u = (qx * vy - qy * vx) / det, v = (ux * qy - uy * qx) / det;
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) continue;
            Rgba t = tex.at(static_cast<int>(u * tex.width()), static_cast<int>(v * tex.height()));
            // Holes of see-through pictures read as deep foliage here.
            Rgba solid = mix(scaled(t, 0.45f), t, t.a);
            sum = Rgba{sum.r + solid.r, sum.g + solid.g, sum.b + solid.b, 0};
            ++hits;
          }
        }
        if (hits == 0) continue;
        const float k = light / hits;
        pic.blend(px, py, Rgba{sum.r * k, sum.g * k, sum.b * k, 1.0f}, hits / 9.0f);
      }
    }
  }

  float ox, oy, s;
  std::vector<IsoCube> cubes;
};

}  // namespace content
