#pragma once

#include "core/BasicVector.h"
#include "shadows/ShadowOccluderTree.h"
#include "world/CubeZone.h"

#include <cstdint>
#include <memory>
#include <vector>

class ShadowTriangleGrid;
struct ShadowFaceRect;

// The static shadow computation of zones against one list of occluders,
// with the same flags and the same triangle lists, point for point and in
// the same order, as computeStaticShadows, but indexed:
// - only occluders that can reach a face are projected: one whose box holds
//   no point projecting near the face's rectangle along each in-plane axis
//   either fails the face's validity test or projects only triangles that
//   the face grid drops (the margin is far wider than the rounding of the
//   projection; a light near the occluders' face-axis range, huge or
//   non-finite coordinates fall back to every occluder);
// - a face's triangles are filed in a ShadowTriangleGrid, which answers
//   pointInShadow as the full scan does (the answer does not depend on the
//   triangles' order);
// - the hidden-shadow filter asks only the solid zones filed where the
//   first pushed point lies (a zone holding all three holds that one).
// Build it once per occluder list; the list and its zones must not change
// while it is used.
class StaticShadowCaster {
 public:
  explicit StaticShadowCaster(const std::vector<CubeZone*>& occluders);
  ~StaticShadowCaster();
  StaticShadowCaster(const StaticShadowCaster&) = delete;
  StaticShadowCaster& operator=(const StaticShadowCaster&) = delete;

  // As computeStaticShadows (zone, occluders, light).
  bool compute(CubeZone& zone, Float3 light);

  // Occluders projected onto a face by the last compute (for benchmarks).
  int64_t lastNbProjected() const { return nbProjected; }

 private:
  struct FaceQuery;
  FaceQuery queryFor(const CubeZone& zone, int face, const ShadowFaceRect& rect, Float3 light) const;
  static bool reaches(const FaceQuery& query, const double lo[3], const double hi[3]);
  void markCandidates(const FaceQuery& query, int face);
  void projectOccluder(const CubeZone& zone, const CubeZone& occluder, int faceMask, Float3 light,
                       ShadowTriangleGrid* const grids[NB_SHADOW_FACES]);
  void filterHiddenShadows(CubeZone& zone) const;

  const std::vector<CubeZone*>& occluders;
  std::vector<ShadowOccluderTree::Box> boxes;
  ShadowOccluderTree occluderTree;
  // Zones of a valid collidable type, the only ones containing points.
  std::vector<const CubeZone*> solids;
  std::vector<ShadowOccluderTree::Box> solidBoxes;
  ShadowOccluderTree solidTree;
  // A negative type index makes the filter's containment test fatal; the
  // reference filter then runs so that the report comes as it would.
  bool anyNegativeType = false;

  // Per compute: the candidate occluders and the faces each may reach.
  std::vector<uint32_t> stamp;
  std::vector<uint8_t> faceMask;
  std::vector<int32_t> candidates;
  std::vector<Float3> scratch;
  std::unique_ptr<ShadowTriangleGrid> faceGrids[NB_SHADOW_FACES];
  uint32_t generation = 0;
  int64_t nbProjected = 0;
};
