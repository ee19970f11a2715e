#include "shadows/StaticShadowCaster.h"

#include "core/Fatal.h"
#include "shadows/CubeZoneStaticShadows.h"
#include "shadows/ShadowTriangleGrid.h"
#include "world/CubeTypeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Bounds of the occluder filter: beyond them every occluder is projected.
const double MAX_FILTER_COORDINATE = std::ldexp(1.0, 48);
constexpr double MAX_FILTER_STRETCH = 1000.0;
// Slack for the double arithmetic of the filter itself.
constexpr double FILTER_SLACK = 1e-9;

ShadowOccluderTree::Box boxOf(const CubeZone& zone) {
  const Float3 e = zone.size * 0.5f;
  return {occluderCorner(zone.center, e, 7), occluderCorner(zone.center, e, 0)};
}

std::vector<ShadowOccluderTree::Box> boxesOf(const std::vector<CubeZone*>& zones) {
  std::vector<ShadowOccluderTree::Box> boxes;
  boxes.reserve(zones.size());
  for (const CubeZone* zone : zones) boxes.push_back(boxOf(*zone));
  return boxes;
}

bool isSolid(const CubeZone& zone) {
  return cubeTypeManager->isValidIndex(zone.cubeTypeIndex) &&
         cubeTypeManager->getCubeType(zone.cubeTypeIndex)->collidable;
}

std::vector<const CubeZone*> solidsOf(const std::vector<CubeZone*>& zones) {
  CHECK(cubeTypeManager != nullptr);
  std::vector<const CubeZone*> solids;
  for (const CubeZone* zone : zones)
    if (isSolid(*zone)) solids.push_back(zone);
  return solids;
}

std::vector<ShadowOccluderTree::Box> solidBoxesOf(const std::vector<const CubeZone*>& solids) {
  std::vector<ShadowOccluderTree::Box> boxes;
  boxes.reserve(solids.size());
  for (const CubeZone* zone : solids) boxes.push_back({zone->getMin(), zone->getMax()});
  return boxes;
}

bool isFinite(const Float3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The comparisons of CubeZone::containsPoint, point after point.
bool containsAll(const ShadowOccluderTree::Box& box, const Float3 points[3]) {
  for (int k = 0; k < 3; ++k) {
    for (int a = 0; a < 3; ++a)
      if (box.lo[a] > points[k][a]) return false;
    for (int a = 0; a < 3; ++a)
      if (box.hi[a] < points[k][a]) return false;
  }
  return true;
}

bool meets(double lo, double hi, const double range[2]) { return lo <= range[1] && hi >= range[0]; }

void widen(double range[2], double by) {
  range[0] -= by;
  range[1] += by;
}

}  // namespace

// The points that may matter to a face: between the light and the face's
// plane along the face axis, and, along each in-plane axis o, projecting
// within the face rectangle widened by a margin. For points with a valid
// face-axis coordinate the projection stretches the offset from the light
// by t in [t1, t2]; along o it meets the widened rectangle only for t in a
// sub-range, which also bounds the face-axis coordinate. An occluder that
// matters meets, for each o, the box of that axis' a-range and o-range.
struct StaticShadowCaster::FaceQuery {
  bool all = false;   // every occluder is a candidate
  bool none = false;  // no finite occluder is
  int axis = 0;
  int inPlaneAxes[2] = {1, 2};
  // The face-axis coordinates a valid corner may have, the light's, and
  // the distance from the light to the face's plane.
  double validLo = 0.0, validHi = 0.0, lightA = 0.0, reach = 0.0;
  // Per in-plane axis: the widened rectangle as offsets from the light, the
  // light's coordinate, and the ranges any occluder that matters meets.
  double offsetLo[2] = {}, offsetHi[2] = {}, lightO[2] = {};
  double aRange[2][2] = {};
  double inPlane[2][2] = {};
  double slack = 0.0;
};

// The points that may matter to a face lie between the light and the
// face's plane along the face axis, in [validLo, validHi], where the
// projection stretches their offset from the light by t = reach / distance
// in [t1, t2]; along an in-plane axis o a point projects into the widened
// rectangle only when t * (p.o - light.o) lies in [offsetLo, offsetHi].
// With the occluders' hull this bounds, per axis, t, hence the face-axis
// range and the o range of a point that does.
StaticShadowCaster::FaceQuery StaticShadowCaster::queryFor(const CubeZone& zone, int face, const ShadowFaceRect& rect,
                                                           Float3 light) const {
  FaceQuery q;
  const ShadowFaceAxes axes = shadowFaceAxes(face);
  const int a = axes.axis;
  q.axis = a;
  q.inPlaneAxes[0] = axes.horiz;
  q.inPlaneAxes[1] = axes.vert;
  double gLo[3], gHi[3];
  if (!occluderTree.bounds(gLo, gHi)) {
    q.none = true;
    return q;
  }
  const double plane = face % 2 == 0 ? zone.getMin()[a] : zone.getMax()[a];

  double scale = std::max({std::fabs(plane), std::fabs(static_cast<double>(rect.minHoriz)),
                           std::fabs(static_cast<double>(rect.maxHoriz)), std::fabs(static_cast<double>(rect.minVert)),
                           std::fabs(static_cast<double>(rect.maxVert))});
  for (int i = 0; i < 3; ++i)
    scale = std::max({scale, std::fabs(static_cast<double>(light[i])), std::fabs(static_cast<double>(zone.center[i])),
                      std::fabs(gLo[i]), std::fabs(gHi[i])});
  if (!(scale <= MAX_FILTER_COORDINATE)) {
    q.all = true;
    return q;
  }

  const double la = light[a];
  q.lightA = la;
  q.validLo = std::max(std::min(la, plane), gLo[a]);
  q.validHi = std::min(std::max(la, plane), gHi[a]);
  if (q.validLo > q.validHi) {
    q.none = true;
    return q;
  }
  const double nearest =
      (la >= q.validLo && la <= q.validHi) ? 0.0 : std::min(std::fabs(q.validLo - la), std::fabs(q.validHi - la));
  const double farthest = std::max(std::fabs(q.validLo - la), std::fabs(q.validHi - la));
  q.reach = std::fabs(plane - la);
  if (!(nearest > 0.0)) {
    q.all = true;
    return q;
  }
  const double t1 = q.reach / farthest * (1.0 - FILTER_SLACK);
  const double t2 = q.reach / nearest * (1.0 + FILTER_SLACK);
  if (!(t2 <= MAX_FILTER_STRETCH)) {
    q.all = true;
    return q;
  }
  const double margin = 1e-4 * scale * (1.0 + t2) + 2.0;
  q.slack = FILTER_SLACK * scale * (1.0 + t2) + FILTER_SLACK;

  const double rectLo[2] = {rect.minHoriz, rect.minVert};
  const double rectHi[2] = {rect.maxHoriz, rect.maxVert};
  for (int i = 0; i < 2; ++i) {
    const int o = q.inPlaneAxes[i];
    const double lo = static_cast<double>(zone.center[o]) + rectLo[i] - margin - light[o];
    const double hi = static_cast<double>(zone.center[o]) + rectHi[i] + margin - light[o];
    const double g1 = gLo[o] - light[o];
    const double g2 = gHi[o] - light[o];
    double tl = t1, th = t2;
    // Some offset in [g1, g2] stretched by t lands in [lo, hi]: t * g1 <= hi
    // and t * g2 >= lo.
    if (g1 > 0.0)
      th = std::min(th, hi / g1 * (1.0 + FILTER_SLACK));
    else if (g1 < 0.0)
      tl = std::max(tl, hi / g1 * (1.0 - FILTER_SLACK));
    else if (hi < 0.0)
      q.none = true;
    if (g2 > 0.0)
      tl = std::max(tl, lo / g2 * (1.0 - FILTER_SLACK));
    else if (g2 < 0.0)
      th = std::min(th, lo / g2 * (1.0 + FILTER_SLACK));
    else if (lo > 0.0)
      q.none = true;
    if (tl > th) q.none = true;
    if (q.none) return q;
    q.offsetLo[i] = lo;
    q.offsetHi[i] = hi;
    q.lightO[i] = light[o];
    q.inPlane[i][0] = light[o] + std::min(lo / tl, lo / th);
    q.inPlane[i][1] = light[o] + std::max(hi / tl, hi / th);
    const double end1 = la + (plane - la) / tl;
    const double end2 = la + (plane - la) / th;
    q.aRange[i][0] = std::min(end1, end2);
    q.aRange[i][1] = std::max(end1, end2);
    widen(q.inPlane[i], q.slack);
    widen(q.aRange[i], q.slack);
  }
  return q;
}

// Whether a box (or a tree node holding it) can have a corner valid for the
// face and project, along each in-plane axis, into the widened rectangle:
// its own face-axis range bounds the stretch of its points, which bounds
// where they project. Wider bounds never pass less.
bool StaticShadowCaster::reaches(const FaceQuery& q, const double lo[3], const double hi[3]) {
  const int a = q.axis;
  for (int j = 0; j < 2; ++j)
    if (!meets(lo[a], hi[a], q.aRange[j]) || !meets(lo[q.inPlaneAxes[j]], hi[q.inPlaneAxes[j]], q.inPlane[j]))
      return false;
  const double x1 = std::max(lo[a], q.validLo);
  const double x2 = std::min(hi[a], q.validHi);
  if (x1 > x2) return false;
  const double d1 = std::fabs(x1 - q.lightA);
  const double d2 = std::fabs(x2 - q.lightA);
  const double tNear = q.reach / std::max(d1, d2) * (1.0 - FILTER_SLACK);
  const double tFar = q.reach / std::min(d1, d2) * (1.0 + FILTER_SLACK);
  for (int j = 0; j < 2; ++j) {
    double range[2] = {q.lightO[j] + std::min(q.offsetLo[j] / tNear, q.offsetLo[j] / tFar),
                       q.lightO[j] + std::max(q.offsetHi[j] / tNear, q.offsetHi[j] / tFar)};
    widen(range, q.slack);
    if (!meets(lo[q.inPlaneAxes[j]], hi[q.inPlaneAxes[j]], range)) return false;
  }
  return true;
}

StaticShadowCaster::StaticShadowCaster(const std::vector<CubeZone*>& occluders_)
    : occluders(occluders_),
      boxes(boxesOf(occluders_)),
      occluderTree(boxes),
      solids(solidsOf(occluders_)),
      solidBoxes(solidBoxesOf(solids)),
      solidTree(solidBoxes),
      stamp(occluders_.size(), 0),
      faceMask(occluders_.size(), 0) {
  for (const CubeZone* zone : occluders)
    if (zone->cubeTypeIndex < 0) anyNegativeType = true;
}

StaticShadowCaster::~StaticShadowCaster() = default;

void StaticShadowCaster::markCandidates(const FaceQuery& query, int face) {
  auto mark = [&](int32_t i) {
    const size_t index = static_cast<size_t>(i);
    if (stamp[index] != generation) {
      stamp[index] = generation;
      faceMask[index] = 0;
      candidates.push_back(i);
    }
    faceMask[index] |= static_cast<uint8_t>(1 << face);
  };
  if (query.all) {
    for (size_t i = 0; i < occluders.size(); ++i) mark(static_cast<int32_t>(i));
    return;
  }
  for (int32_t i : occluderTree.unbounded()) mark(i);
  if (query.none) return;
  occluderTree.search([&](const double* lo, const double* hi) { return reaches(query, lo, hi); }, mark);
}

void StaticShadowCaster::projectOccluder(const CubeZone& zone, const CubeZone& occluder, int mask, Float3 light,
                                         ShadowTriangleGrid* const grids[NB_SHADOW_FACES]) {
  const Float3 zoneMin = zone.getMin();
  const Float3 zoneMax = zone.getMax();
  const Float3 e = occluder.size * 0.5f;
  Float3 corners[8];
  for (int k = 0; k < 8; ++k) corners[k] = occluderCorner(occluder.center, e, k);
  bool valid[NB_SHADOW_FACES];
  for (int f = 0; f < NB_SHADOW_FACES; ++f) valid[f] = (mask & (1 << f)) != 0;
  ShadowCornerView views[8];
  for (int k = 0; k < 8; ++k) {
    views[k] = ShadowCornerView(corners[k], zoneMin, zoneMax, light, corners[7], corners[0]);
    for (int f = 0; f < NB_SHADOW_FACES; ++f) valid[f] = valid[f] && views[k].validFor(f);
  }
  for (int f = 0; f < NB_SHADOW_FACES; ++f) {
    if (!valid[f]) continue;
    nbProjected += 1;
    Float3 projected[8];
    for (int k = 0; k < 8; ++k)
      projected[k] = projectShadowCorner(views[k].copyFor(f), f, zoneMin, zoneMax, zone.center, light);
    scratch.clear();
    for (int boxFace = 0; boxFace < 6; ++boxFace) addProjectedBoxFace(boxFace, scratch, projected);
    for (size_t t = 0; t < scratch.size(); t += 3) {
      const Float2 triangle[3] = {reduceToFace(scratch[t], f), reduceToFace(scratch[t + 1], f),
                                  reduceToFace(scratch[t + 2], f)};
      grids[f]->add(triangle);
    }
  }
}

void StaticShadowCaster::filterHiddenShadows(CubeZone& zone) const {
  for (int face = 0; face < NB_SHADOW_FACES; ++face) {
    const ShadowTriangleLists::Face points = zone.shadowTriangles[static_cast<size_t>(face)];
    CHECK(points.size() % 3 == 0);
    std::vector<Float3> kept;
    kept.reserve(points.size());
    for (size_t t = 0; t < points.size(); t += 3) {
      Float3 pushed[3];
      for (size_t k = 0; k < 3; ++k) pushed[k] = pushedShadowPoint(zone, face, points[t + k]);
      bool hidden = false;
      auto test = [&](int32_t i) {
        if (!hidden && containsAll(solidBoxes[static_cast<size_t>(i)], pushed)) hidden = true;
      };
      if (isFinite(pushed[0])) {
        const double at[3] = {pushed[0][0], pushed[0][1], pushed[0][2]};
        solidTree.search(
            [&](const double* lo, const double* hi) {
              return !hidden && lo[0] <= at[0] && at[0] <= hi[0] && lo[1] <= at[1] && at[1] <= hi[1] &&
                     lo[2] <= at[2] && at[2] <= hi[2];
            },
            test);
        for (int32_t i : solidTree.unbounded()) test(i);
      } else {
        for (size_t i = 0; i < solids.size(); ++i) test(static_cast<int32_t>(i));
      }
      if (!hidden)
        kept.insert(kept.end(), points.begin() + static_cast<std::ptrdiff_t>(t),
                    points.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    // Kept in order; the list changes only when a triangle went.
    if (kept.size() != points.size()) zone.shadowTriangles.set(static_cast<size_t>(face), kept);
  }
}

bool StaticShadowCaster::compute(CubeZone& zone, Float3 light) {
  if (!shadowFacesWalkable(zone)) return false;
  const Float3 half = zone.size * 0.5f;
  setUpStaticShadows(zone, light);
  nbProjected = 0;

  ShadowTriangleGrid* grids[NB_SHADOW_FACES] = {};
  generation += 1;
  if (generation == 0) {
    std::fill(stamp.begin(), stamp.end(), 0);
    generation = 1;
  }
  candidates.clear();
  for (int f = 0; f < NB_SHADOW_FACES; ++f) {
    if (zone.faceAwayFromLight[static_cast<size_t>(f)]) continue;
    const ShadowFaceRect rect = shadowFaceRect(half, f);
    if (rect.empty) continue;
    // The grids are kept from zone to zone with their memory.
    if (faceGrids[f] == nullptr)
      faceGrids[f] = std::make_unique<ShadowTriangleGrid>(rect);
    else
      faceGrids[f]->clear(rect);
    grids[f] = faceGrids[f].get();
    markCandidates(queryFor(zone, f, rect, light), f);
  }
  for (int32_t i : candidates) {
    const CubeZone* occluder = occluders[static_cast<size_t>(i)];
    if (occluder == &zone) continue;
    projectOccluder(zone, *occluder, faceMask[static_cast<size_t>(i)], light, grids);
  }
  for (int f = 0; f < NB_SHADOW_FACES; ++f) {
    if (grids[f] == nullptr) continue;
    grids[f]->build();
    if (grids[f]->isEmpty()) continue;
    std::vector<Float3> points = zone.shadowTriangles[static_cast<size_t>(f)].toVector();
    rasteriseShadowFace(points, half, f, *grids[f]);
    zone.shadowTriangles.set(static_cast<size_t>(f), points);
  }

  if (anyNegativeType)
    ::filterHiddenShadows(zone, occluders);
  else
    filterHiddenShadows(zone);
  return true;
}
