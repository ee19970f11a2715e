#include "GeneratedBoxes.h"

#include "Fatal.h"

#include <algorithm>
#include <climits>

namespace {

bool overlaps(Int3 lo, Int3 hi, Int3 boxLo, Int3 boxHi) { return hi >= boxLo && lo < boxHi; }

}  // namespace

GeneratedBoxes::GeneratedBoxes(Int2 areaLow, Int2 areaHigh) : gridLow(areaLow) {
  CHECK(areaHigh.x() >= areaLow.x() && areaHigh.y() >= areaLow.y());
  gridWidth = areaHigh.x() - areaLow.x() + 1;
  gridDepth = areaHigh.y() - areaLow.y() + 1;
  cellLowest.assign(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridDepth), -1);
  cellHighest.assign(cellLowest.size(), -1);
  cellTops.assign(cellLowest.size(), INT_MIN);
}

void GeneratedBoxes::reserve(size_t nbBoxes) {
  cubesPosBeg.reserve(nbBoxes);
  cubesPosEnd.reserve(nbBoxes);
  // Each box adds a range to every cell of its footprint (mostly a few).
  ranges.reserve(ranges.size() + 16 * nbBoxes);
}

void liftBlockTo(Int3& lo, Int3& hi, int lowY) {
  const int height = hi.y() - lo.y();
  lo.y() = lowY;
  hi.y() = lowY + height;
}

bool GeneratedBoxes::isKeptPerCell(Int3 lo, Int3 hi) const {
  return gridWidth > 0 && hi > lo && lo.x() >= gridLow.x() && hi.x() <= gridLow.x() + gridWidth &&
         lo.z() >= gridLow.y() && hi.z() <= gridLow.y() + gridDepth;
}

void GeneratedBoxes::addToCell(size_t cell, int low, int high) {
  cellTops[cell] = std::max(cellTops[cell], high);
  // New ranges mostly land near the top: from the highest range down, pass
  // the ranges wholly above, then absorb the ones that overlap or touch
  // (they follow each other; no range above can touch the merged one).
  int32_t above = -1;
  int32_t at = cellHighest[cell];
  while (at >= 0 && ranges[static_cast<size_t>(at)].low > high) {
    above = at;
    at = ranges[static_cast<size_t>(at)].lower;
  }
  while (at >= 0 && ranges[static_cast<size_t>(at)].high >= low) {
    const YRange& r = ranges[static_cast<size_t>(at)];
    low = std::min(low, r.low);
    high = std::max(high, r.high);
    at = r.lower;
  }
  // The new range goes between `at` (below, or none) and `above`.
  const int32_t index = static_cast<int32_t>(ranges.size());
  ranges.push_back({low, high, above, at});
  if (above >= 0)
    ranges[static_cast<size_t>(above)].lower = index;
  else
    cellHighest[cell] = index;
  if (at >= 0)
    ranges[static_cast<size_t>(at)].higher = index;
  else
    cellLowest[cell] = index;
}

void GeneratedBoxes::append(Int3 lo, Int3 hi) {
  const uint32_t index = static_cast<uint32_t>(cubesPosBeg.size());
  cubesPosBeg.push_back(lo);
  cubesPosEnd.push_back(hi);
  CHECK(cubesPosBeg.size() == cubesPosEnd.size());
  if (!isKeptPerCell(lo, hi)) {
    notPerCell.push_back(index);
    return;
  }
  for (int z = lo.z(); z < hi.z(); ++z)
    for (int x = lo.x(); x < hi.x(); ++x)
      addToCell(static_cast<size_t>((x - gridLow.x()) + (z - gridLow.y()) * gridWidth), lo.y(), hi.y());
}

int GeneratedBoxes::restingLowYLiteral(Int3 lo, Int3 hi) const {
  size_t j = 0;
  while (j < cubesPosBeg.size()) {
    if (overlaps(lo, hi, cubesPosBeg[j], cubesPosEnd[j])) {
      liftBlockTo(lo, hi, cubesPosEnd[j].y());
      j = 0;
    } else {
      ++j;
    }
  }
  return lo.y();
}

bool GeneratedBoxes::footprintsMeet(Int3 lo, Int3 hi, size_t box) const {
  const Int3& b = cubesPosBeg[box];
  const Int3& e = cubesPosEnd[box];
  return hi.x() >= b.x() && lo.x() < e.x() && hi.z() >= b.z() && lo.z() < e.z();
}

int GeneratedBoxes::restingLowY(Int3 lo, Int3 hi) const {
  // Merged ranges stand for their boxes only for blocks of some height.
  if (hi.y() < lo.y()) return restingLowYLiteral(lo, hi);
  const int height = hi.y() - lo.y();
  int y = lo.y();
  // Every lift goes from inside an interval to its end, so no free height
  // is passed. An interval that starts above the height when it is looked
  // at may hold it after later lifts: such ranges are kept and looked at
  // again (with the ones above them in their cell) until the height lies
  // below every start kept.
  int lowestStart = INT_MAX;
  pendingRanges.clear();
  // From a cell's range up: ranges ending at or below the height are
  // passed, ranges holding it lift it, and the first one starting above it
  // is kept.
  auto climb = [&](int32_t i) {
    while (i >= 0) {
      const YRange& r = ranges[static_cast<size_t>(i)];
      if (r.high > y) {
        const int start = r.low - height;
        if (start > y) {
          lowestStart = std::min(lowestStart, start);
          pendingRanges.push_back(i);
          return;
        }
        y = r.high;
      }
      i = r.higher;
    }
  };
  auto liftThroughOthers = [&]() {
    for (uint32_t box : notPerCell)
      if (footprintsMeet(lo, hi, box) && cubesPosEnd[box].y() > y) {
        const int start = cubesPosBeg[box].y() - height;
        if (start <= y)
          y = cubesPosEnd[box].y();
        else
          lowestStart = std::min(lowestStart, start);
      }
  };
  liftThroughOthers();
  if (gridWidth > 0) {
    const int x0 = std::max(lo.x(), gridLow.x()) - gridLow.x();
    const int x1 = std::min(hi.x(), gridLow.x() + gridWidth - 1) - gridLow.x();
    const int z0 = std::max(lo.z(), gridLow.y()) - gridLow.y();
    const int z1 = std::min(hi.z(), gridLow.y() + gridDepth - 1) - gridLow.y();
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t cell = static_cast<size_t>(x + z * gridWidth);
        if (cellTops[cell] > y) climb(cellLowest[cell]);
      }
  }
  while (lowestStart <= y) {
    lowestStart = INT_MAX;
    kept.swap(pendingRanges);
    pendingRanges.clear();
    for (int32_t i : kept) climb(i);
    liftThroughOthers();
  }
  return y;
}
