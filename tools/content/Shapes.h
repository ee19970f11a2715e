/*
 * Draws shapes by asking, for each pixel centre, how far it lies from an outline and what colour
 * the paint gives there. The rounded box, ring, polygon and line functions each supply a pixel
 * range and a distance function to fillByDistance, which turns distance into coverage and hands
 * the result to Picture::blend. The shadow runs its own loop because its falloff is a wide eased
 * curve. Coordinates are in pixels with y growing downwards, and pixel (x, y) has its centre at (x
 * + 0.5, y + 0.5).
 */
#pragma once

// Anti-aliased shape filling from signed distances: a pixel is covered by
// clamp(0.5 - d) where d is the distance of its centre to the shape's edge
// (negative inside).

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Picture.h"

namespace content {

struct Point {
  float x = 0, y = 0;
};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // edges in pixel units
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  float centerX() const { return (x0 + x1) * 0.5f; }
  float centerY() const { return (y0 + y1) * 0.5f; }
  // A negative d grows the box. The corner radius is not part of the box, so callers adjust it
  // themselves.
  Box inset(float d) const { return Box{x0 + d, y0 + d, x1 - d, y1 - d}; }
  Box moved(float dx, float dy) const { return Box{x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

using Paint = std::function<Rgba(float x, float y)>;

inline Paint solid(Rgba c) {
  return [c](float, float) { return c; };
}

// Top-to-bottom gradient over a box.
inline Paint verticalGradient(const Box& box, Rgba top, Rgba bottom) {
  // Captures by value, so the paint stays usable after the box is gone. The clamp gives fringe
  // pixels just outside the box the end colours.
  return [=](float, float y) { return mix(top, bottom, clamp01((y - box.y0) / box.height())); };
}

// Measures to an inner box shrunk by the radius, then subtracts the radius, which rounds the
// corners. For a 10 x 10 box at the origin with radius 2, the centre gives -3 - 2 = -5 and the
// point (12, 5) gives 4 - 2 = 2. The radius should not exceed half the shorter side; at exactly
// half, a square becomes a circle.
inline float roundedBoxDistance(const Box& box, float radius, float px, float py) {
  float hx = box.width() * 0.5f - radius, hy = box.height() * 0.5f - radius;
  float qx = std::fabs(px - box.centerX()) - hx;
  float qy = std::fabs(py - box.centerY()) - hy;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Blends the paint over the pixels whose coverage (from the distance
// function) is positive, within the pixel bounds given.
inline void fillByDistance(Picture& pic, int x0, int y0, int x1, int y1,
                           const std::function<float(float, float)>& distance, const Paint& paint,
                           float softness = 1.0f) {
  // The upper bounds are exclusive. Clipping here means a shape partly or wholly off the canvas
  // costs no wasted loops.
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(pic.width(), x1);
  y1 = std::min(pic.height(), y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float d = distance(px, py);
      // Softness is the width of the edge ramp in pixels and must be above zero: 1 fades from d =
      // -0.5 to 0.5, while 4 fades from -2 to 2.
      float coverage = clamp01(0.5f - d / softness);
      if (coverage > 0.0f) pic.blend(x, y, paint(px, py), coverage);
    }
  }
}

inline void fillRoundedBox(Picture& pic, const Box& box, float radius, const Paint& paint) {
  fillByDistance(pic, static_cast<int>(std::floor(box.x0)) - 1, static_cast<int>(std::floor(box.y0)) - 1,
                 static_cast<int>(std::ceil(box.x1)) + 1, static_cast<int>(std::ceil(box.y1)) + 1,
                 [&](float px, float py) { return roundedBoxDistance(box, radius, px, py); }, paint);
}

// A ring of the given width just inside the box's edge.
inline void strokeRoundedBox(Picture& pic, const Box& box, float radius, float lineWidth, const Paint& paint) {
  fillByDistance(pic, static_cast<int>(std::floor(box.x0)) - 1, static_cast<int>(std::floor(box.y0)) - 1,
                 static_cast<int>(std::ceil(box.x1)) + 1, static_cast<int>(std::ceil(box.y1)) + 1,
                 [&](float px, float py) {
                   float d = roundedBoxDistance(box, radius, px, py);
                   // Shifts the zero line to the middle of the ring and folds both sides together.
                   // With lineWidth 2, d = 0 and d = -2 both give 0, and d = -1 gives -1, the
                   // ring's centre.
                   return std::fabs(d + lineWidth * 0.5f) - lineWidth * 0.5f;
                 },
                 paint);
}

// Soft shadow: coverage falls off over `blur` pixels outside the box.
inline void shadowRoundedBox(Picture& pic, const Box& box, float radius, float blur, Rgba color) {
  int pad = static_cast<int>(std::ceil(blur)) + 2;
  int x0 = std::max(0, static_cast<int>(std::floor(box.x0)) - pad);
  int y0 = std::max(0, static_cast<int>(std::floor(box.y0)) - pad);
  int x1 = std::min(pic.width(), static_cast<int>(std::ceil(box.x1)) + pad);
  int y1 = std::min(pic.height(), static_cast<int>(std::ceil(box.y1)) + pad);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float d = roundedBoxDistance(box, radius, x + 0.5f, y + 0.5f);
      // The fade already starts half a blur inside the edge. With blur 8 it is full at d = -4,
      // about 0.74 on the edge and gone at d = 8, which the padding above covers.
      float t = 1.0f - smoothstep(-blur * 0.5f, blur, d);
      if (t > 0.0f) pic.blend(x, y, color, t);
    }
  }
}

inline float segmentDistance(Point a, Point b, float px, float py) {
  float dx = b.x - a.x, dy = b.y - a.y;
  // The clamp keeps the nearest point between a and b, which gives lines round ends. If a equals b
  // this is 0 / 0, and clamp01 turns the NaN into 0, leaving the distance to a.
  float t = clamp01(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy));
  float ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Signed distance to a closed polygon (even-odd inside test).
inline float polygonDistance(const std::vector<Point>& poly, float px, float py) {
  float d = 1e9f;
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is included without
  // repeating the first point in the list.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[j];
    const Point& b = poly[i];
    d = std::min(d, segmentDistance(a, b, px, py));
    // Counts edges crossed by a ray going right. The strict comparison on both ends counts a
    // shared vertex once and skips horizontal edges, so the division never meets a zero height.
    if ((b.y > py) != (a.y > py) && px < (a.x - b.x) * (py - b.y) / (a.y - b.y) + b.x) inside = !inside;
  }
  return inside ? -d : d;
}

inline void fillPolygon(Picture& pic, const std::vector<Point>& poly, const Paint& paint, float grow = 0.0f,
                        float softness = 1.0f) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Point& p : poly) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  // The padding covers the growth, the soft edge and the truncation of the casts. With no points
  // the minimum stays above the maximum and nothing is painted.
  int pad = static_cast<int>(std::ceil(grow + softness)) + 2;
  fillByDistance(pic, static_cast<int>(minX) - pad, static_cast<int>(minY) - pad, static_cast<int>(maxX) + pad,
                 static_cast<int>(maxY) + pad,
                 [&](float px, float py) { return polygonDistance(poly, px, py) - grow; }, paint, softness);
}

inline void drawLine(Picture& pic, Point a, Point b, float lineWidth, const Paint& paint) {
  float half = lineWidth * 0.5f;
  fillByDistance(pic, static_cast<int>(std::min(a.x, b.x) - half) - 2, static_cast<int>(std::min(a.y, b.y) - half) - 2,
                 static_cast<int>(std::max(a.x, b.x) + half) + 3, static_cast<int>(std::max(a.y, b.y) + half) + 3,
                 [&](float px, float py) { return segmentDistance(a, b, px, py) - half; }, paint);
}

}  // namespace content
