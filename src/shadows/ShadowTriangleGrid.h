#pragma once

#include "shadows/CubeZoneStaticShadows.h"

#include <cstdint>
#include <vector>

// The shadow triangles of one face filed in a uniform grid over the
// rectangle the face's walk covers. It answers exactly as the scan of every
// triangle does (TriangleListShadowTest): every point the walk tests lies in
// the rectangle, and a triangle is left out of a grid cell only where the
// crossing-number test cannot hold:
// - right of the triangle (no edge passes pt.h <= max(A.h, B.h)), below or
//   on its lowest v, above its highest v: these comparisons are exact;
// - left of it by more than a margin: the two edges crossing the point's v
//   both count (the computed crossing never falls further than a few
//   roundings below the triangle's smallest h), so the count is even.
//   Triangles for which that bound does not hold (non-finite or huge
//   coordinates, edges with a tiny non-zero v extent) are tested for every
//   point.
class ShadowTriangleGrid : public ShadowPointTest {
 public:
  explicit ShadowTriangleGrid(const ShadowFaceRect& rect);
  void clear(const ShadowFaceRect& rect);
  // Files a triangle (three points), or drops it when no point of the
  // rectangle can be inside.
  void add(const Float2* triangle);
  // After the last add, before the first query.
  void build();

  bool pointInShadow(Float2 point) const override;
  int cornersInShadow(const Float2 corners[4], bool inside[4]) const override;

  // True when no point of the face can be in shadow.
  bool isEmpty() const { return regular.empty() && alwaysTested.empty(); }
  // Triangles tested for some point of the rectangle.
  size_t nbTriangles() const { return (regular.size() + alwaysTested.size()) / 3; }

  // Whether pointInTriangle may hold for points left of the triangle's
  // bounding box by more than its margin.
  static bool isRegular(const Float2* triangle);
  // The left margin of a regular triangle whose h coordinates span [lo, hi].
  static double leftMargin(double lo, double hi);

 private:
  int cellIndex(int axis, double coordinate) const;

  ShadowFaceRect rect;
  double origin[2];
  double inverseCellSize[2];
  int dims[2] = {1, 1};
  std::vector<Float2> regular;
  // Per regular triangle: the h range (the left end widened by its margin)
  // and the v range a point inside it can have.
  std::vector<double> extents;
  std::vector<Float2> alwaysTested;
  // Cell c holds the regular triangles cellTriangles[cellStart[c] ..
  // cellStart[c + 1]) (first point indices).
  std::vector<int32_t> cellStart;
  std::vector<int32_t> cellTriangles;
  // Working lists of build, kept for their memory.
  std::vector<int32_t> ranges;
  std::vector<int32_t> next;
  bool built = false;
};
