/*
 * Counts the cells shared by two or more zones, one region at a time, without visiting cells
 * singly. Zone boxes are rounded to whole cells, and their distinct x and y bounds cut the region
 * into columns. Each column gathers the z ranges of the zones over it, and a sweep along z gives
 * the height covered at least twice, which is multiplied by the column's area. Sums and products
 * stop at the largest int64_t instead of overflowing.
 */
#include "world/ZoneOverlap.h"

#include "world/CubeGrid.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Beyond any cell a world can hold: rounding stops there.
constexpr double FARTHEST_CELL = double(int64_t(1) << 40);

// Half open: hi is the first cell past the range, so hi - lo is its length.
struct CellRange {
  int64_t lo, hi;
};

int64_t cellOf(float coordinate) {
  const double cell = std::nearbyint(static_cast<double>(coordinate) / CUBE_EDGE);
  // The negated comparison also catches NaN, which would be undefined to convert to an integer; it
  // ends up at the low limit.
  if (!(cell > -FARTHEST_CELL)) return static_cast<int64_t>(-FARTHEST_CELL);
  if (!(cell < FARTHEST_CELL)) return static_cast<int64_t>(FARTHEST_CELL);
  return static_cast<int64_t>(cell);
}

// Both factors must be zero or more; the overflow test does not hold for negative ones.
int64_t saturatingMultiply(int64_t a, int64_t b) {
  if (a != 0 && b > std::numeric_limits<int64_t>::max() / a) return std::numeric_limits<int64_t>::max();
  return a * b;
}

int64_t saturatingAdd(int64_t a, int64_t b) {
  return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}

// The length of the line covered by two or more of the ranges.
int64_t lengthCoveredTwice(std::vector<std::pair<int64_t, int>>& events) {
  // At equal positions the -1 events sort first, so ranges that only touch never reach depth 2.
  // Ranges 0 to 5 and 3 to 8 reach depth 2 at 3 and leave it at 5, adding 2.
  std::sort(events.begin(), events.end());
  int64_t length = 0;
  int depth = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    depth += events[i].second;
    if (depth >= 2 && i + 1 < events.size()) length = saturatingAdd(length, events[i + 1].first - events[i].first);
  }
  return length;
}

// Sorted distinct bounds of the ranges on one axis.
std::vector<int64_t> boundsOf(const std::vector<CellRange>& ranges) {
  std::vector<int64_t> bounds;
  for (const CellRange& r : ranges) {
    bounds.push_back(r.lo);
    bounds.push_back(r.hi);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  return bounds;
}

// The index of v, which must be one of the bounds; slab k lies between bounds k and k + 1.
size_t slabOf(const std::vector<int64_t>& bounds, int64_t v) {
  return static_cast<size_t>(std::lower_bound(bounds.begin(), bounds.end(), v) - bounds.begin());
}

// Columns over the distinct x and y bounds of the zones, each with the z
// ranges of the zones that cover it.
int64_t cellsCoveredTwice(const std::vector<CubeZone>& zones, int nbCubeTypes) {
  std::vector<CellRange> xs, ys, zs;
  for (const CubeZone& zone : zones) {
    if (zone.cubeTypeIndex < 0 || zone.cubeTypeIndex >= nbCubeTypes) continue;
    CellRange r[3];
    bool flat = false;
    for (int a = 0; a < 3; ++a) {
      r[a] = CellRange{cellOf(zone.getMin()[a]), cellOf(zone.getMax()[a])};
      flat = flat || r[a].lo >= r[a].hi;
    }
    // A zone that rounds to no thickness on an axis covers no cell.
    if (flat) continue;
    xs.push_back(r[0]);
    ys.push_back(r[1]);
    zs.push_back(r[2]);
  }
  // Also keeps the bounds non-empty, as the size() - 1 below would wrap around.
  if (xs.size() < 2) return 0;
  const std::vector<int64_t> xBounds = boundsOf(xs), yBounds = boundsOf(ys);
  const size_t nbY = yBounds.size() - 1;
  std::vector<std::vector<std::pair<int64_t, int>>> columns((xBounds.size() - 1) * nbY);
  for (size_t i = 0; i < xs.size(); ++i)
    for (size_t x = slabOf(xBounds, xs[i].lo); x < slabOf(xBounds, xs[i].hi); ++x)
      for (size_t y = slabOf(yBounds, ys[i].lo); y < slabOf(yBounds, ys[i].hi); ++y) {
        auto& column = columns[x * nbY + y];
        column.emplace_back(zs[i].lo, 1);
        column.emplace_back(zs[i].hi, -1);
      }
  int64_t cells = 0;
  for (size_t x = 0; x + 1 < xBounds.size(); ++x)
    for (size_t y = 0; y < nbY; ++y) {
      auto& column = columns[x * nbY + y];
      // Each zone adds two events, so fewer than four means at most one zone here.
      if (column.size() < 4) continue;
      const int64_t area = saturatingMultiply(xBounds[x + 1] - xBounds[x], yBounds[y + 1] - yBounds[y]);
      cells = saturatingAdd(cells, saturatingMultiply(area, lengthCoveredTwice(column)));
    }
  return cells;
}

}  // namespace

int64_t countCellsCoveredTwice(const WorldIndexator& indexator, int nbCubeTypes) {
  int64_t cells = 0;
  for (const auto& region : indexator.regions())
    if (region != nullptr) cells = saturatingAdd(cells, cellsCoveredTwice(region->zones(), nbCubeTypes));
  return cells;
}
