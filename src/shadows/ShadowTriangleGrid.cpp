#include "shadows/ShadowTriangleGrid.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double CELL_SIZE = 2.5;
constexpr int MAX_CELLS_PER_AXIS = 64;
// Bounds under which the crossing of an edge is computed without overflow
// and with small absolute error (see leftMargin).
const float MAX_REGULAR_COORDINATE = std::ldexp(1.f, 60);
const float MIN_REGULAR_V_EXTENT = std::ldexp(1.f, -60);

}  // namespace

bool ShadowTriangleGrid::isRegular(const Float2* t) {
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 2; ++a)
      if (!(std::fabs(t[k][a]) <= MAX_REGULAR_COORDINATE)) return false;
  for (int i = 0; i < 3; ++i) {
    // The divisor of the crossing, as pointInTriangle computes it.
    const float extent = t[(i + 1) % 3].y() - t[i].y();
    if (extent != 0.f && std::fabs(extent) < MIN_REGULAR_V_EXTENT) return false;
  }
  return true;
}

// The crossing h of an edge from A to B with B.h < A.h is computed as
// A.h + ((pt.v - A.v) * (B.h - A.h)) / (B.v - A.v) with |pt.v - A.v| <=
// |B.v - A.v| (rounding is monotone), so it lies below B.h by at most about
// six roundings of |A.h| + |B.h|, plus the underflow of the product divided
// by |B.v - A.v| >= 2^-60 (under 2^-89). Edges with B.h >= A.h never cross
// below A.h.
double ShadowTriangleGrid::leftMargin(double lo, double hi) {
  return 2e-5 * std::max(std::fabs(lo), std::fabs(hi)) + 1e-6;
}

ShadowTriangleGrid::ShadowTriangleGrid(const ShadowFaceRect& rect_) { clear(rect_); }

void ShadowTriangleGrid::clear(const ShadowFaceRect& rect_) {
  CHECK(!rect_.empty);
  rect = rect_;
  regular.clear();
  extents.clear();
  alwaysTested.clear();
  cellStart.clear();
  cellTriangles.clear();
  built = false;
}

// Non-decreasing in the coordinate, so a range of coordinates maps onto the
// cells between the indices of its ends.
int ShadowTriangleGrid::cellIndex(int axis, double coordinate) const {
  const double t = (coordinate - origin[axis]) * inverseCellSize[axis];
  if (!(t > 0.0)) return 0;
  if (t >= dims[axis] - 1) return dims[axis] - 1;
  return static_cast<int>(t);
}

void ShadowTriangleGrid::add(const Float2* t) {
  CHECK(!built);
  if (!isRegular(t)) {
    alwaysTested.insert(alwaysTested.end(), t, t + 3);
    return;
  }
  double lo[2], hi[2];
  for (int a = 0; a < 2; ++a) {
    lo[a] = std::min({t[0][a], t[1][a], t[2][a]});
    hi[a] = std::max({t[0][a], t[1][a], t[2][a]});
  }
  const double left = lo[0] - leftMargin(lo[0], hi[0]);
  // A point inside has left <= pt.h <= hi.h and lo.v < pt.v <= hi.v.
  if (hi[0] < rect.minHoriz || left > rect.maxHoriz || lo[1] >= rect.maxVert || hi[1] < rect.minVert) return;
  regular.insert(regular.end(), t, t + 3);
  extents.insert(extents.end(), {left, hi[0], lo[1], hi[1]});
}

// About one cell per triangle, no smaller than a quarter cube.
void ShadowTriangleGrid::build() {
  CHECK(!built);
  built = true;
  const size_t nbRegular = regular.size() / 3;
  const double mins[2] = {rect.minHoriz, rect.minVert};
  const double maxs[2] = {rect.maxHoriz, rect.maxVert};
  const double width = maxs[0] - mins[0], height = maxs[1] - mins[1];
  const double target = static_cast<double>(std::min<size_t>(nbRegular, MAX_CELLS_PER_AXIS * MAX_CELLS_PER_AXIS));
  const double cellSize = std::max(CELL_SIZE, std::sqrt(width * height / std::max(1.0, target)));
  for (int a = 0; a < 2; ++a) {
    const double extent = maxs[a] - mins[a];
    origin[a] = mins[a];
    dims[a] = nbRegular == 0
                  ? 1
                  : static_cast<int>(std::min<double>(MAX_CELLS_PER_AXIS, std::max(1.0, std::ceil(extent / cellSize))));
    inverseCellSize[a] = extent > 0.0 ? dims[a] / extent : 0.0;
  }
  const size_t nbCells = static_cast<size_t>(dims[0]) * static_cast<size_t>(dims[1]);
  ranges.resize(4 * nbRegular);
  for (size_t i = 0; i < 4 * nbRegular; ++i) ranges[i] = cellIndex(static_cast<int>(i % 4 / 2), extents[i]);
  // Counts first (cell c's at c + 1), then their running sums.
  cellStart.assign(nbCells + 1, 0);
  for (size_t i = 0; i < nbRegular; ++i) {
    const int32_t* r = &ranges[4 * i];
    for (int v = r[2]; v <= r[3]; ++v)
      for (int h = r[0]; h <= r[1]; ++h) cellStart[static_cast<size_t>(h + v * dims[0]) + 1] += 1;
  }
  for (size_t c = 0; c < nbCells; ++c) {
    CHECK(static_cast<int64_t>(cellStart[c]) + cellStart[c + 1] <= INT32_MAX);
    cellStart[c + 1] += cellStart[c];
  }
  cellTriangles.resize(static_cast<size_t>(cellStart[nbCells]));
  next.assign(cellStart.begin(), cellStart.end() - 1);
  for (size_t i = 0; i < nbRegular; ++i) {
    const int32_t* r = &ranges[4 * i];
    for (int v = r[2]; v <= r[3]; ++v)
      for (int h = r[0]; h <= r[1]; ++h)
        cellTriangles[static_cast<size_t>(next[static_cast<size_t>(h + v * dims[0])]++)] = static_cast<int32_t>(3 * i);
  }
}

bool ShadowTriangleGrid::pointInShadow(Float2 point) const {
  CHECK(built);
  // The walk only tests points of its rectangle (a broken promise would
  // make the grid miss triangles).
  CHECK(point.x() >= rect.minHoriz && point.x() <= rect.maxHoriz && point.y() >= rect.minVert &&
        point.y() <= rect.maxVert);
  const size_t cell = static_cast<size_t>(cellIndex(0, point.x()) + cellIndex(1, point.y()) * dims[0]);
  for (int32_t i = cellStart[cell]; i < cellStart[cell + 1]; ++i)
    if (pointInTriangle(&regular[static_cast<size_t>(cellTriangles[static_cast<size_t>(i)])], point)) return true;
  for (size_t i = 0; i < alwaysTested.size(); i += 3)
    if (pointInTriangle(&alwaysTested[i], point)) return true;
  return false;
}

int ShadowTriangleGrid::cornersInShadow(const Float2 corners[4], bool inside[4]) const {
  int nbInside = 0;
  for (int k = 0; k < 4; ++k) {
    inside[k] = pointInShadow(corners[k]);
    if (inside[k]) nbInside += 1;
  }
  return nbInside;
}
