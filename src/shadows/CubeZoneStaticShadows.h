#pragma once

// Static shadows of one point light on the six faces of a cube zone: the
// reference computation, literal step by step, and the pieces it shares with
// the indexed computation (StaticShadowCaster): the face flags, the clamped
// and projected occluder corners, the walk of a face in 10-unit cells with
// its subdivision and emission, and the hidden-shadow filter.
//
// Faces are in axis order: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z. Every value
// is computed in single precision, one operation after another, so stored
// results do not depend on the build.

#include "core/BasicVector.h"
#include "world/CubeZone.h"

#include <cstdint>
#include <vector>

// The axes of one face: the face axis and the in-plane horizontal and
// vertical axes; even faces look towards -axis.
struct ShadowFaceAxes {
  int axis;
  int horiz;
  int vert;
};
ShadowFaceAxes shadowFaceAxes(int face);

// Cells a face may hold along one axis and in all; a zone with a larger
// face is not walked at all (its shadow data stays as it was).
constexpr int64_t MAX_SHADOW_CELLS_PER_AXIS = 65536;
constexpr int64_t MAX_SHADOW_CELLS_PER_FACE = 65536;
// A 10-unit cell splits into at most 4^4 leaves of at most 6 points each,
// so a face's point count always fits the file's signed 32-bit count.
static_assert(MAX_SHADOW_CELLS_PER_FACE * 256 * 6 <= INT32_MAX, "shadow point counts fit 32 bits");

// Iterations of the walk along an axis of half extent h.
int64_t shadowCellsAlong(float half);
// False when a face of the zone is too large to walk in 10-unit cells.
bool shadowFacesWalkable(const CubeZone& zone);

// Answers whether points of a face lie in the accumulated shadow triangles.
class ShadowPointTest {
 public:
  virtual ~ShadowPointTest() = default;
  virtual bool pointInShadow(Float2 point) const = 0;
  // Marks which of the four corners are in shadow; returns how many.
  virtual int cornersInShadow(const Float2 corners[4], bool inside[4]) const = 0;
};

// The reference test: every triangle of the list, in order.
class TriangleListShadowTest : public ShadowPointTest {
 public:
  explicit TriangleListShadowTest(const std::vector<Float2>& triangles_) : triangles(triangles_) {}
  bool pointInShadow(Float2 point) const override;
  int cornersInShadow(const Float2 corners[4], bool inside[4]) const override;

 private:
  const std::vector<Float2>& triangles;
};

// Crossing-number test of one triangle (three points).
bool pointInTriangle(const Float2* triangle, Float2 point);
bool pointInShadow(const std::vector<Float2>& triangles, Float2 point);
// A point near the shadow boundary on the segment from a point in shadow to
// one outside.
Float2 findShadowBoundary(const ShadowPointTest& test, Float2 inShadow, Float2 outside);
Float2 findShadowBoundary(const std::vector<Float2>& triangles, Float2 inShadow, Float2 outside);

// Rasterises one rectangle of face `face` into out (the zone's list for the
// face); `plane` is the face's coordinate relative to the zone centre.
void shadowCell(std::vector<Float3>& out, float plane, const ShadowPointTest& test, int face, float minHoriz,
                float maxHoriz, float minVert, float maxVert);
void shadowCell(std::vector<Float3>& out, float plane, const std::vector<Float2>& triangles, int face, float minHoriz,
                float maxHoriz, float minVert, float maxVert);

// The rectangle covered by the walk of a face: the first cell's minimum and
// the last cell's maximum on each in-plane axis. Empty when the walk has no
// cell. Every point the walk tests lies inside it.
struct ShadowFaceRect {
  bool empty = true;
  float minHoriz = 0.f, maxHoriz = 0.f, minVert = 0.f, maxVert = 0.f;
};
ShadowFaceRect shadowFaceRect(Float3 half, int face);
// Walks face `face` of a zone with half extent `half` in 10-unit cells,
// horizontal outer, vertical inner, appending to out.
void rasteriseShadowFace(std::vector<Float3>& out, Float3 half, int face, const ShadowPointTest& test);

// Clears the six lists and sets the six flags from the light position.
void setUpStaticShadows(CubeZone& zone, Float3 light);

// Corner `corner` (0 to 7) of a box with centre c and half extent e.
Float3 occluderCorner(Float3 c, Float3 e, int corner);

// What the zone's faces see of one occluder corner: its copies with the x
// and with the z coordinate clamped, and for each face whether it lies
// between the light and the face's plane.
class ShadowCornerView {
 public:
  ShadowCornerView() = default;
  ShadowCornerView(Float3 corner, Float3 zoneMin, Float3 zoneMax, Float3 light, Float3 occMin, Float3 occMax);
  // The copy a face uses: X copy for faces 0 and 1, the corner itself for
  // 2 and 3, Z copy for 4 and 5.
  Float3 copyFor(int face) const { return copies[face / 2]; }
  bool validFor(int face) const { return valid[face]; }

 private:
  Float3 copies[3];
  bool valid[NB_SHADOW_FACES];
};

// The copy projected from the light onto the face's plane, relative to the
// zone centre.
Float3 projectShadowCorner(Float3 copy, int face, Float3 zoneMin, Float3 zoneMax, Float3 zoneCenter, Float3 light);
// The (h, v) pair of a point relative to the zone centre.
Float2 reduceToFace(Float3 point, int face);

// Appends the two triangles of one face (0 to 5, axis order) of a projected
// occluder box, given its eight projected corners.
void addProjectedBoxFace(int boxFace, std::vector<Float3>& out, const Float3* corners);

// Removes from the zone's lists every triangle whose three points, pushed
// 0.1 outward, lie in one zone of the list (the zone itself included).
void filterHiddenShadows(CubeZone& zone, const std::vector<CubeZone*>& occluders);
// Whether the pushed points of the triangle starting at `first` of face
// `face` lie in the zone.
bool shadowTriangleHidden(const CubeZone& zone, const CubeZone& by, int face, size_t first);
Float3 pushedShadowPoint(const CubeZone& zone, int face, Float3 point);

// The reference computation of the zone's flags and lists for a light
// position, the occluders being every zone in the list except the zone
// itself. False, with the zone unchanged, when its faces are too large to
// walk (shadowFacesWalkable).
bool computeStaticShadows(CubeZone& zone, const std::vector<CubeZone*>& occluders, Float3 light);
