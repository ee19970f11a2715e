#include "world/ZoneRayPick.h"

#include "world/CubeGrid.h"

#include <cmath>
#include <limits>

namespace {

constexpr float CELL = CUBE_EDGE;
// The order in which the axes of an edge or corner are preferred.
constexpr int AXIS_PREFERENCE[3] = {1, 0, 2};

// The distances at which the ray is inside the box: enter <= exit, and the
// axis of the slab entered last (-1 when the origin lies inside every
// slab). False when the line misses the box.
bool slabs(const PickRay& ray, Float3 lo, Float3 hi, float& enter, float& exit, int& enterAxis) {
  enter = -std::numeric_limits<float>::infinity();
  exit = std::numeric_limits<float>::infinity();
  enterAxis = -1;
  for (int axis : AXIS_PREFERENCE) {
    const float o = ray.origin[axis];
    const float d = ray.direction[axis];
    if (d == 0.f) {
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float near = (lo[axis] - o) / d;
    float far = (hi[axis] - o) / d;
    if (near > far) std::swap(near, far);
    if (near > enter) {
      enter = near;
      enterAxis = axis;
    }
    if (far < exit) exit = far;
  }
  return enter <= exit;
}

int cellIndex(float coordinate) { return static_cast<int>(std::floor(coordinate / CELL)); }

// The cell index along an axis the face lies across: the point's, kept
// inside the box (a point on the box's high edge belongs to its last cell).
int cellAcross(float coordinate, float lo, float hi) {
  const int first = cellIndex(lo);
  const int last = std::max(first, static_cast<int>(std::ceil(hi / CELL)) - 1);
  return std::min(std::max(cellIndex(coordinate), first), last);
}

}  // namespace

ZoneRayPick::ZoneRayPick(PickRay ray_) : ray(ray_) {}

bool ZoneRayPick::mayHoldNearer(Float3 lo, Float3 hi) const {
  float enter, exit;
  int axis;
  if (!slabs(ray, lo, hi, enter, exit, axis) || exit < 0.f) return false;
  return !best || enter <= best->distance;
}

void ZoneRayPick::consider(Float3 lo, Float3 hi) {
  float enter, exit;
  int axis;
  // Missed, behind the eye, or holding the eye (looked through).
  if (!slabs(ray, lo, hi, enter, exit, axis) || axis < 0 || enter < 0.f) return;
  if (best && enter >= best->distance) return;
  ZoneFaceHit hit;
  hit.distance = enter;
  hit.axis = axis;
  hit.side = ray.direction[axis] > 0.f ? -1 : 1;
  for (int a = 0; a < 3; ++a)
    hit.point[a] = a == axis ? (hit.side < 0 ? lo[a] : hi[a]) : ray.origin[a] + ray.direction[a] * enter;
  for (int a = 0; a < 3; ++a) {
    if (a == axis) continue;
    hit.cellOfZone[a] = cellAcross(hit.point[a], lo[a], hi[a]);
    hit.cellInFront[a] = hit.cellOfZone[a];
  }
  // Half a cell into the box and half a cell out of it.
  const float face = hit.point[axis];
  hit.cellOfZone[axis] = cellAcross(face - static_cast<float>(hit.side) * CELL * 0.5f, lo[axis], hi[axis]);
  hit.cellInFront[axis] = cellIndex(face + static_cast<float>(hit.side) * CELL * 0.5f);
  best = hit;
}

PickRay rayThroughPixel(const float m[16], float fieldOfViewY, float aspect, Int2 windowSize, Int2 pixel) {
  const float halfHeight = std::tan(fieldOfViewY * 0.5f * 0.017453292f);
  const float nx = (2.f * (static_cast<float>(pixel.x()) + 0.5f)) / static_cast<float>(windowSize.x()) - 1.f;
  const float ny = 1.f - (2.f * (static_cast<float>(pixel.y()) + 0.5f)) / static_cast<float>(windowSize.y());
  const Float3 eye(nx * halfHeight * aspect, ny * halfHeight, -1.f);
  // The view matrix maps world to eye as R p + t: world = R^T (eye - t).
  PickRay ray;
  for (int c = 0; c < 3; ++c) {
    ray.direction[c] = m[c * 4 + 0] * eye[0] + m[c * 4 + 1] * eye[1] + m[c * 4 + 2] * eye[2];
    ray.origin[c] = -(m[c * 4 + 0] * m[12] + m[c * 4 + 1] * m[13] + m[c * 4 + 2] * m[14]);
  }
  return ray;
}
