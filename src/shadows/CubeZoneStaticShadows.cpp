/*
 * Works out which parts of a box zone's faces lie in the shadow of other zones for one point
 * light, and stores them as triangles relative to the zone's centre. computeStaticShadows drives
 * it: occluder corners are projected from the light onto the face planes, the projected boxes
 * become 2D triangles, and the faces towards the light are walked in cells. A cell is judged by
 * its four corners through a ShadowPointTest, then skipped, emitted or split in four. Last,
 * triangles covered by a single zone are removed.
 */
#include "shadows/CubeZoneStaticShadows.h"

#include "core/Fatal.h"
#include "world/CubeGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float CELL_SIZE = CUBE_EDGE;
constexpr float HALF_CELL = CUBE_EDGE / 2.f;
// Cell corners are tested this far inside the cell.
constexpr float CORNER_INSET = 0.001f;
// The boundary search stops once both coordinates differ by less than this.
constexpr float BOUNDARY_PRECISION = 0.1f;
// Shadow points are pushed this far out of their face before the filter.
constexpr float FILTER_PUSH = 0.1f;

// Sign of the corner table, per corner and axis.
constexpr int CORNER_SIGNS[8][3] = {{1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {1, 1, -1},
                                    {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

// Two triangles of projected corners per face of an occluder box.
constexpr int BOX_FACE_TRIANGLES[6][6] = {
    {1, 7, 4, 1, 6, 7},  // -X
    {0, 2, 5, 0, 5, 3},  // +X
    {2, 4, 7, 2, 7, 5},  // -Y
    {0, 6, 1, 0, 3, 6},  // +Y
    {3, 5, 7, 3, 7, 6},  // -Z
    {0, 1, 4, 0, 4, 2},  // +Z
};

// Corners moved onto the shadow boundary before a small cell is emitted,
// by the set of corners in shadow (bit k for corner k): each move replaces
// corner `moved` by the boundary point from corner `from`.
struct BoundaryMoves {
  int inShadowMask;
  int moved[2];
  int from[2];
};
// With mask 0x3, corners 0 and 1 are in shadow, so 2 is pulled towards 0 and 3 towards 1, and the
// quad shrinks to the shadowed strip. A `from` corner is never itself moved in the same entry, so
// the order of the two moves does not matter. Masks without an entry (two diagonal corners, three
// or four corners) leave the cell whole.
constexpr BoundaryMoves BOUNDARY_MOVES[] = {
    {0x1, {1, 2}, {0, 0}}, {0x2, {0, 3}, {1, 1}}, {0x4, {3, 0}, {2, 2}}, {0x8, {1, 2}, {3, 3}},
    {0x3, {2, 3}, {0, 1}}, {0x5, {1, 3}, {0, 2}}, {0xA, {0, 2}, {1, 3}}, {0xC, {0, 1}, {2, 3}},
};

// The triangle, in both windings, of a cell with one corner in shadow.
constexpr int SINGLE_CORNER_TRIANGLES[4][6] = {
    {0, 2, 1, 1, 2, 0},  // c0
    {0, 3, 1, 1, 3, 0},  // c1
    {0, 2, 3, 3, 2, 0},  // c2
    {1, 2, 3, 3, 2, 1},  // c3
};
// The quad's two triangles: faces 0, 3 and 4, then faces 1, 2 and 5.
constexpr int QUAD_TRIANGLES[2][6] = {{0, 3, 1, 0, 2, 3}, {1, 3, 0, 3, 2, 0}};

bool isEvenFace(int face) { return face % 2 == 0; }

// Calls strip(min, max) for each strip of the walk along an axis of half
// extent `half`: centres from 5 - half in steps of 10 while below half.
template <typename Strip>
void forEachShadowStrip(float half, Strip strip) {
  // For half 12 the centres are -7 and 3, giving strips -12..-2 and -2..8; a remainder of 5 or
  // less gets no strip. For half 8 the second strip is cut at the face's edge: -8..2, then 2..8.
  // With a huge half, adding 10 no longer changes a float and the loop would not end, so
  // shadowFacesWalkable has to be asked first.
  for (float centre = HALF_CELL - half; centre < half; centre += CELL_SIZE) {
    const float low = centre - HALF_CELL;
    const float high = centre <= half - HALF_CELL ? centre + HALF_CELL : half;
    strip(low, high);
  }
}

// Appends six points, whatever the case. The corners in c are overwritten by the boundary moves,
// and nbPointsInside must equal the number of true flags in inside.
void emitShadowCell(std::vector<Float3>& out, float plane, const ShadowPointTest& test, int face, Float2 c[4],
                    const bool inside[4], int nbPointsInside, bool small) {
  int mask = 0;
  for (int k = 0; k < 4; ++k)
    if (inside[k]) mask |= 1 << k;
  int single = -1;
  for (int k = 0; k < 4; ++k)
    if (mask == 1 << k) single = k;

  if (small) {
    for (const BoundaryMoves& moves : BOUNDARY_MOVES) {
      if (moves.inShadowMask != mask) continue;
      for (int m = 0; m < 2; ++m) c[moves.moved[m]] = findShadowBoundary(test, c[moves.from[m]], c[moves.moved[m]]);
    }
  }
  // The count and the flags have to agree here, because single indexes the triangle table below
  // and would still be -1.
  if (nbPointsInside == 1 && single < 0) CHECK_AS(nbPointsInside != 1, "nbPointsInside != 1");

  const ShadowFaceAxes axes = shadowFaceAxes(face);
  Float3 points[4];
  for (int k = 0; k < 4; ++k) {
    points[k][axes.axis] = plane;
    points[k][axes.horiz] = c[k].x();
    points[k][axes.vert] = c[k].y();
  }
  // Makes each quad run counter-clockwise seen from outside the zone. The parity is swapped for
  // faces 2 and 3 because their horizontal and vertical axes, x and z, have a cross product along
  // -y, while those of the other pairs point along the positive face axis. A single-corner
  // triangle is emitted in both windings and needs no such choice.
  const bool windingA = face == 0 || face == 3 || face == 4;
  const int* order = nbPointsInside == 1 ? SINGLE_CORNER_TRIANGLES[single] : QUAD_TRIANGLES[windingA ? 0 : 1];
  for (int i = 0; i < 6; ++i) out.push_back(points[order[i]]);
}

}  // namespace

// The in-plane axes are the two remaining ones in ascending order. The winding choice in
// emitShadowCell depends on that order.
ShadowFaceAxes shadowFaceAxes(int face) {
  switch (face) {
    case 0:
    case 1: return {0, 1, 2};
    case 2:
    case 3: return {1, 0, 2};
    case 4:
    case 5: return {2, 0, 1};
    default: CHECK(false);
  }
  return {0, 1, 2};
}

// Closed form of the loop in forEachShadowStrip: half 12 gives ceil(19 / 10) = 2 strips. The
// result is capped before the cast, since a large float would not fit 64 bits.
int64_t shadowCellsAlong(float half) {
  if (!(half > 2.5f)) return 0;  // also NaN: the walk has no strip
  if (!std::isfinite(half)) return INT64_MAX;
  const double strips = std::ceil((2.0 * static_cast<double>(half) - 5.0) / 10.0);
  return strips > 1e15 ? INT64_MAX : static_cast<int64_t>(strips);
}

// The limit per axis is checked first, so the products stay within 2^32 and cannot overflow. The
// three products are the cell counts of the three pairs of faces. Faces of 2560 by 2560 have 256 *
// 256 = 65536 cells and pass; 2570 by 2570 gives 257 * 257 and is refused.
bool shadowFacesWalkable(const CubeZone& zone) {
  const Float3 half = zone.size * 0.5f;
  int64_t cells[3];
  for (int a = 0; a < 3; ++a) {
    cells[a] = shadowCellsAlong(half[a]);
    if (cells[a] > MAX_SHADOW_CELLS_PER_AXIS) return false;
  }
  for (int a = 0; a < 3; ++a)
    if (cells[a] * cells[(a + 1) % 3] > MAX_SHADOW_CELLS_PER_FACE) return false;
  return true;
}

// Counts the edges crossed by a ray from the point towards larger x; an odd count means inside.
// The vertical range excludes its lower end and includes its upper one, so a vertex shared by two
// edges is not counted twice on the way past. For (0,0), (4,0), (0,4) and the point (1,1), only
// the slanted edge counts, with its crossing at x = 3. ShadowTriangleGrid derives its margins from
// this exact formula, so the two must change together.
bool pointInTriangle(const Float2* t, Float2 pt) {
  int crossings = 0;
  for (int i = 0; i < 3; ++i) {
    const Float2& a = t[i];
    const Float2& b = t[(i + 1) % 3];
    if (pt.y() > std::min(a.y(), b.y()) && pt.y() <= std::max(a.y(), b.y()) && pt.x() <= std::max(a.x(), b.x()) &&
        a.y() != b.y()) {
      if (a.x() == b.x() || pt.x() <= a.x() + (pt.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y())) ++crossings;
    }
  }
  return crossings % 2 == 1;
}

bool pointInShadow(const std::vector<Float2>& triangles, Float2 point) {
  for (size_t t = 0; t + 3 <= triangles.size(); t += 3)
    if (pointInTriangle(&triangles[t], point)) return true;
  return false;
}

// The leading :: reaches the free function, which the member of the same name hides.
bool TriangleListShadowTest::pointInShadow(Float2 point) const { return ::pointInShadow(triangles, point); }

// Goes through the triangles once for all four corners and stops as soon as all are in shadow. The
// flags are the same as from asking pointInShadow for each corner.
int TriangleListShadowTest::cornersInShadow(const Float2 corners[4], bool inside[4]) const {
  int nbInside = 0;
  for (int k = 0; k < 4; ++k) inside[k] = false;
  for (size_t t = 0; t + 3 <= triangles.size() && nbInside < 4; t += 3)
    for (int k = 0; k < 4; ++k)
      if (!inside[k] && pointInTriangle(&triangles[t], corners[k])) {
        inside[k] = true;
        nbInside += 1;
      }
  return nbInside;
}

// Bisection that keeps p in shadow and q outside. An edge of 9.998 needs seven halvings to get
// below 0.1. Both ends must be finite, and small enough for floats to resolve steps well below
// 0.1, or the loop would not end. The returned midpoint is not tested itself, so it may lie on
// either side.
Float2 findShadowBoundary(const ShadowPointTest& test, Float2 p, Float2 q) {
  for (;;) {
    const Float2 mid((p.x() + q.x()) * 0.5f, (p.y() + q.y()) * 0.5f);
    if (std::fabs(q.x() - p.x()) < BOUNDARY_PRECISION && std::fabs(q.y() - p.y()) < BOUNDARY_PRECISION) return mid;
    if (test.pointInShadow(mid))
      p = mid;
    else
      q = mid;
  }
}

Float2 findShadowBoundary(const std::vector<Float2>& triangles, Float2 inShadow, Float2 outside) {
  return findShadowBoundary(TriangleListShadowTest(triangles), inShadow, outside);
}

// The shadow is sampled at the corners only, so a shadow that misses all four is dropped without
// splitting. A cell at least 10 wide and high is split unless all its corners are in shadow. Below
// that, one or two shadowed corners are emitted with boundary moves, while three split further
// until a side is under 1: 10, 5, 2.5, 1.25, 0.625, which is the four levels the header's point
// limit counts on.
void shadowCell(std::vector<Float3>& out, float plane, const ShadowPointTest& test, int face, float minHoriz,
                float maxHoriz, float minVert, float maxVert) {
  CHECK(minHoriz < maxHoriz && minVert < maxVert);
  // These inset corners are also the ones emitted: a fully shadowed cell 0..10 yields points at
  // 0.001 and 9.999.
  Float2 c[4] = {
      Float2(minHoriz + CORNER_INSET, minVert + CORNER_INSET), Float2(maxHoriz - CORNER_INSET, minVert + CORNER_INSET),
      Float2(minHoriz + CORNER_INSET, maxVert - CORNER_INSET), Float2(maxHoriz - CORNER_INSET, maxVert - CORNER_INSET)};
  const float width = maxHoriz - minHoriz;
  const float height = maxVert - minVert;
  const bool small = width < 10.f || height < 10.f;
  const bool tiny = width < 1.f || height < 1.f;
  bool inside[4];
  const int nbPointsInside = test.cornersInShadow(c, inside);
  if (nbPointsInside == 0) return;
  if (nbPointsInside == 4 || (small && (nbPointsInside != 3 || tiny))) {
    emitShadowCell(out, plane, test, face, c, inside, nbPointsInside, small);
    return;
  }
  // The split uses the bounds without the inset, so the quarters tile the cell exactly. Their
  // order fixes the order of the points in the list.
  const float midHoriz = (minHoriz + maxHoriz) * 0.5f;
  const float midVert = (minVert + maxVert) * 0.5f;
  shadowCell(out, plane, test, face, minHoriz, midHoriz, minVert, midVert);
  shadowCell(out, plane, test, face, midHoriz, maxHoriz, minVert, midVert);
  shadowCell(out, plane, test, face, minHoriz, midHoriz, midVert, maxVert);
  shadowCell(out, plane, test, face, midHoriz, maxHoriz, midVert, maxVert);
}

void shadowCell(std::vector<Float3>& out, float plane, const std::vector<Float2>& triangles, int face, float minHoriz,
                float maxHoriz, float minVert, float maxVert) {
  shadowCell(out, plane, TriangleListShadowTest(triangles), face, minHoriz, maxHoriz, minVert, maxVert);
}

// Runs the same strips as rasteriseShadowFace instead of using the half extents, so the bounds
// match the walk to the last bit. For half 12 the range is -12..8, not -12..12.
ShadowFaceRect shadowFaceRect(Float3 half, int face) {
  const ShadowFaceAxes axes = shadowFaceAxes(face);
  ShadowFaceRect rect;
  bool anyHoriz = false, anyVert = false;
  forEachShadowStrip(half[axes.horiz], [&](float low, float high) {
    if (!anyHoriz) rect.minHoriz = low;
    rect.maxHoriz = high;
    anyHoriz = true;
  });
  forEachShadowStrip(half[axes.vert], [&](float low, float high) {
    if (!anyVert) rect.minVert = low;
    rect.maxVert = high;
    anyVert = true;
  });
  rect.empty = !(anyHoriz && anyVert);
  return rect;
}

void rasteriseShadowFace(std::vector<Float3>& out, Float3 half, int face, const ShadowPointTest& test) {
  const ShadowFaceAxes axes = shadowFaceAxes(face);
  // Adding 0.f turns a half extent of -0 into +0, so both zeros give the same plane.
  const float plane = (half[axes.axis] + 0.f) * (isEvenFace(face) ? -1.f : 1.f);
  forEachShadowStrip(half[axes.horiz], [&](float minHoriz, float maxHoriz) {
    forEachShadowStrip(half[axes.vert], [&](float minVert, float maxVert) {
      shadowCell(out, plane, test, face, minHoriz, maxHoriz, minVert, maxVert);
    });
  });
}

// A face counts as lit only when the light is strictly beyond its plane. With x from -5 to 5 and
// the light at x = 20, face 0 is flagged as away and face 1 is not; a light inside the zone flags
// all six.
void setUpStaticShadows(CubeZone& zone, Float3 light) {
  const Float3 min = zone.getMin();
  const Float3 max = zone.getMax();
  zone.shadowTriangles.clear();
  zone.faceAwayFromLight.fill(false);
  for (int a = 0; a < 3; ++a) {
    zone.faceAwayFromLight[static_cast<size_t>(2 * a)] = light[a] >= min[a];
    zone.faceAwayFromLight[static_cast<size_t>(2 * a + 1)] = light[a] <= max[a];
  }
}

// Corner 0 is the maximum and corner 7 the minimum, which computeStaticShadows relies on.
// BOX_FACE_TRIANGLES is written for this corner order too.
Float3 occluderCorner(Float3 c, Float3 e, int corner) {
  Float3 p;
  for (int a = 0; a < 3; ++a) p[a] = CORNER_SIGNS[corner][a] > 0 ? c[a] + e[a] : c[a] - e[a];
  return p;
}

ShadowCornerView::ShadowCornerView(Float3 corner, Float3 zoneMin, Float3 zoneMax, Float3 light, Float3 occMin,
                                   Float3 occMax) {
  // An occluder across the zone's x (or z) planes counts only with its part
  // on the light's side.
  auto clamped = [&](int a) {
    Float3 copy = corner;
    float x = copy[a];
    if (x < zoneMax[a] && light[a] > zoneMax[a] && occMax[a] >= zoneMax[a]) x = zoneMax[a];
    if (light[a] < zoneMin[a] && x > zoneMin[a] && occMin[a] <= zoneMin[a]) x = zoneMin[a];
    copy[a] = x;
    return copy;
  };
  // Take a zone ending at x = 5, the light at x = 20 and an occluder from 0 to 10: its corners at
  // 0 move to 5 and become valid for face 1. The y axis has no such clamp, so an occluder reaching
  // across a y plane is refused for that face.
  copies[0] = clamped(0);
  copies[1] = corner;
  copies[2] = clamped(2);
  for (int face = 0; face < NB_SHADOW_FACES; ++face) {
    const int a = face / 2;
    const float coordinate = copies[a][a];
    const float l = light[a];
    valid[face] = isEvenFace(face) ? (l <= coordinate && coordinate <= zoneMin[a])
                                   : (zoneMax[a] <= coordinate && coordinate <= l);
  }
}

Float3 projectShadowCorner(Float3 copy, int face, Float3 zoneMin, Float3 zoneMax, Float3 zoneCenter, Float3 light) {
  const ShadowFaceAxes axes = shadowFaceAxes(face);
  const float plane = isEvenFace(face) ? zoneMin[axes.axis] : zoneMax[axes.axis];
  // t is 0 at the light and 1 at the corner. With the light at x = 20, the corner at 10 and the
  // plane at 5, t is 1.5, so a corner 2 away from the light in y lands 3 away.
  const float t = (plane - light[axes.axis]) / (copy[axes.axis] - light[axes.axis]);
  Float3 projected;
  projected[axes.axis] = plane;
  for (int o : {axes.horiz, axes.vert}) projected[o] = light[o] + t * (copy[o] - light[o]);
  return projected - zoneCenter;
}

Float2 reduceToFace(Float3 point, int face) {
  const ShadowFaceAxes axes = shadowFaceAxes(face);
  return Float2(point[axes.horiz], point[axes.vert]);
}

void addProjectedBoxFace(int boxFace, std::vector<Float3>& out, const Float3* corners) {
  CHECK(boxFace >= 0 && boxFace < 6);
  for (int i = 0; i < 6; ++i) out.push_back(corners[BOX_FACE_TRIANGLES[boxFace][i]]);
}

Float3 pushedShadowPoint(const CubeZone& zone, int face, Float3 point) {
  Float3 offset;
  offset[face / 2] = isEvenFace(face) ? -FILTER_PUSH : FILTER_PUSH;
  return point + zone.center + offset;
}

// One zone must contain all three points; a triangle covered only by two zones together stays.
bool shadowTriangleHidden(const CubeZone& zone, const CubeZone& by, int face, size_t first) {
  const ShadowTriangleLists::Face points = zone.shadowTriangles[static_cast<size_t>(face)];
  for (size_t k = 0; k < 3; ++k)
    if (!by.containsPoint(pushedShadowPoint(zone, face, points[first + k]))) return false;
  return true;
}

void filterHiddenShadows(CubeZone& zone, const std::vector<CubeZone*>& occluders) {
  for (int face = 0; face < NB_SHADOW_FACES; ++face) {
    const ShadowTriangleLists::Face points = zone.shadowTriangles[static_cast<size_t>(face)];
    CHECK(points.size() % 3 == 0);
    std::vector<Float3> kept;
    for (size_t t = 0; t < points.size(); t += 3) {
      bool hidden = false;
      for (const CubeZone* occluder : occluders) {
        if (shadowTriangleHidden(zone, *occluder, face, t)) {
          hidden = true;
          break;
        }
      }
      if (!hidden)
        kept.insert(kept.end(), points.begin() + static_cast<std::ptrdiff_t>(t),
                    points.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    // Kept in order; the list changes only when a triangle went.
    if (kept.size() != points.size()) zone.shadowTriangles.set(static_cast<size_t>(face), kept);
  }
}

bool computeStaticShadows(CubeZone& zone, const std::vector<CubeZone*>& occluders, Float3 light) {
  // Has to come before setUpStaticShadows, which clears the lists: a refused zone must keep its
  // data.
  if (!shadowFacesWalkable(zone)) return false;

  // Step 1: set-up.
  const Float3 half = zone.size * 0.5f;
  const Float3 min = zone.center - half;
  const Float3 max = zone.center + half;
  setUpStaticShadows(zone, light);

  // Step 2: every occluder's corners projected onto every face's plane; a
  // face keeps the occluder only when all eight lie between it and the light.
  std::array<std::vector<Float3>, NB_SHADOW_FACES> shadowTrianglesForEachFace;
  for (const CubeZone* occluder : occluders) {
    // Compared by address, so another zone with the same box still casts its shadow.
    if (occluder == &zone) continue;
    const Float3 c = occluder->center;
    const Float3 e = occluder->size * 0.5f;
    Float3 corners[8];
    for (int k = 0; k < 8; ++k) corners[k] = occluderCorner(c, e, k);
    const Float3 occMax = corners[0];
    const Float3 occMin = corners[7];
    bool invalid[NB_SHADOW_FACES] = {};
    std::array<std::vector<Float3>, NB_SHADOW_FACES> tmpShadowTrianglesForEachFace;
    for (int k = 0; k < 8; ++k) {
      const ShadowCornerView view(corners[k], min, max, light, occMin, occMax);
      for (int i = 0; i < NB_SHADOW_FACES; ++i) {
        if (!view.validFor(i)) invalid[i] = true;
        tmpShadowTrianglesForEachFace[static_cast<size_t>(i)].push_back(
            projectShadowCorner(view.copyFor(i), i, min, max, zone.center, light));
      }
    }
    for (size_t i = 0; i < NB_SHADOW_FACES; ++i) {
      CHECK_AS(tmpShadowTrianglesForEachFace[i].size() == 8, "tmpShadowTrianglesForEachFace[i].size()==8");
      // One refused corner drops the whole occluder for this face, including the projections
      // already made for it. An accepted one adds 6 * 6 = 36 points.
      if (invalid[i]) continue;
      for (int boxFace = 0; boxFace < 6; ++boxFace)
        addProjectedBoxFace(boxFace, shadowTrianglesForEachFace[i], tmpShadowTrianglesForEachFace[i].data());
    }
  }
  CHECK_AS(shadowTrianglesForEachFace[0].size() % 6 == 0, "shadowTrianglesForEachFace[0].size() % 6 == 0");

  // Step 3: the faces towards the light, walked in 10-unit cells.
  for (int j = 0; j < NB_SHADOW_FACES; ++j) {
    // A skipped face ends up with an empty list, because step 1 cleared it.
    if (zone.faceAwayFromLight[static_cast<size_t>(j)]) continue;
    const std::vector<Float3>& triangleVectorTmp = shadowTrianglesForEachFace[static_cast<size_t>(j)];
    CHECK_AS(triangleVectorTmp.size() % 6 == 0, "triangleVectorTmp.size() % 6 == 0");
    const std::vector<Float3> triangleVectorTmp2(triangleVectorTmp);
    CHECK_AS(triangleVectorTmp2.size() % 3 == 0, "triangleVectorTmp2.size() % 3 == 0");
    std::vector<Float2> triangles2D;
    triangles2D.reserve(triangleVectorTmp2.size());
    for (const Float3& point : triangleVectorTmp2) triangles2D.push_back(reduceToFace(point, j));
    std::vector<Float3> points = zone.shadowTriangles[static_cast<size_t>(j)].toVector();
    // The test object only refers to triangles2D, which therefore has to outlive the walk.
    rasteriseShadowFace(points, half, j, TriangleListShadowTest(triangles2D));
    zone.shadowTriangles.set(static_cast<size_t>(j), points);
  }

  // Step 4: no shadow where a solid zone covers the face.
  filterHiddenShadows(zone, occluders);
  return true;
}
