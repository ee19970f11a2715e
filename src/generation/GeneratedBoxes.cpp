#include "generation/GeneratedBoxes.h"

#include "core/Fatal.h"

#include <algorithm>
#include <climits>

namespace {

bool overlaps(Int3 lo, Int3 hi, Int3 boxLo, Int3 boxHi) { return hi >= boxLo && lo < boxHi; }

}  // namespace

GeneratedBoxes::GeneratedBoxes(Int2 areaLow, Int2 areaHigh) : gridLow(areaLow) {
  CHECK(areaHigh.x() >= areaLow.x() && areaHigh.y() >= areaLow.y());
  gridWidth = areaHigh.x() - areaLow.x() + 1;
  gridDepth = areaHigh.y() - areaLow.y() + 1;
  const size_t nbCells = static_cast<size_t>(gridWidth) * static_cast<size_t>(gridDepth);
  cellHeads.resize(nbCells);
  // Only the spans below a cell's count are ever read.
  spansInPlace.reset(new YSpan[nbCells * SPANS_IN_PLACE]);
}

void GeneratedBoxes::reserve(size_t nbBoxes) {
  cubesPosBeg.reserve(nbBoxes);
  cubesPosEnd.reserve(nbBoxes);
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

inline GeneratedBoxes::YSpan* GeneratedBoxes::spansOf(size_t cell) {
  const CellHead& head = cellHeads[cell];
  return head.ownList < 0 ? &spansInPlace[cell * SPANS_IN_PLACE]
                          : ownSpanLists[static_cast<size_t>(head.ownList)].data();
}

inline const GeneratedBoxes::YSpan* GeneratedBoxes::spansOf(size_t cell) const {
  return const_cast<GeneratedBoxes*>(this)->spansOf(cell);
}

// The common cases, without a call: the ground in an empty cell, a block
// on the cell's top span or above it.
inline void GeneratedBoxes::addToCell(size_t cell, int low, int high) {
  CellHead& head = cellHeads[cell];
  const int count = head.count;
  if (head.ownList < 0) {
    YSpan* spans = &spansInPlace[cell * SPANS_IN_PLACE];
    if (count == 0) {
      spans[0] = {low, high};
      head.top = high;
      head.count = 1;
      return;
    }
    YSpan& topSpan = spans[count - 1];
    if (low >= topSpan.low) {
      if (low <= topSpan.high) {
        topSpan.high = std::max(topSpan.high, high);
        head.top = topSpan.high;
        return;
      }
      if (count < SPANS_IN_PLACE) {
        spans[count] = {low, high};
        head.top = high;
        head.count = count + 1;
        return;
      }
    }
  }
  addToCellInOrder(cell, low, high);
}

void GeneratedBoxes::addToCellInOrder(size_t cell, int low, int high) {
  CellHead& head = cellHeads[cell];
  const int count = head.count;
  YSpan* spans = spansOf(cell);
  head.top = std::max(head.top, high);
  // From the highest span down, pass the spans wholly above, then absorb
  // the ones that overlap or touch (they follow each other; no span above
  // can touch the merged one).
  int above = count;
  while (above > 0 && spans[above - 1].low > high) --above;
  int first = above;
  while (first > 0 && spans[first - 1].high >= low) {
    --first;
    low = std::min(low, spans[first].low);
    high = std::max(high, spans[first].high);
  }
  if (first < above) {
    // spans[first, above) become one.
    spans[first] = {low, high};
    for (int from = above, to = first + 1; from < count; ++from, ++to) spans[to] = spans[from];
    head.count = count - (above - first - 1);
    if (head.ownList >= 0) ownSpanLists[static_cast<size_t>(head.ownList)].resize(static_cast<size_t>(head.count));
    return;
  }
  if (head.ownList < 0 && count == SPANS_IN_PLACE) {
    head.ownList = static_cast<int32_t>(ownSpanLists.size());
    ownSpanLists.emplace_back(spans, spans + count);
  }
  if (head.ownList >= 0) {
    std::vector<YSpan>& list = ownSpanLists[static_cast<size_t>(head.ownList)];
    list.insert(list.begin() + first, YSpan{low, high});
  } else {
    for (int to = count; to > first; --to) spans[to] = spans[to - 1];
    spans[first] = {low, high};
  }
  head.count = count + 1;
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
  const size_t width = static_cast<size_t>(hi.x() - lo.x());
  for (int z = lo.z(); z < hi.z(); ++z) {
    const size_t first = static_cast<size_t>((lo.x() - gridLow.x()) + (z - gridLow.y()) * gridWidth);
    for (size_t cell = first; cell < first + width; ++cell) addToCell(cell, lo.y(), hi.y());
  }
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
  // Merged spans stand for their boxes only for blocks of some height.
  if (hi.y() < lo.y()) return restingLowYLiteral(lo, hi);
  const int height = hi.y() - lo.y();
  int y = lo.y();
  // Every lift goes from inside an interval to its end, so no free height
  // is passed. An interval that starts above the height when it is looked
  // at may hold it after later lifts: such spans are kept and looked at
  // again (with the ones above them in their cell) until the height lies
  // below every start kept.
  int lowestStart = INT_MAX;
  // At most one span of each cell is kept at a time.
  const int x0 = std::max(lo.x(), gridLow.x()) - gridLow.x();
  const int x1 = std::min(hi.x(), gridLow.x() + gridWidth - 1) - gridLow.x();
  const int z0 = std::max(lo.z(), gridLow.y()) - gridLow.y();
  const int z1 = std::min(hi.z(), gridLow.y() + gridDepth - 1) - gridLow.y();
  const bool anyCell = gridWidth > 0 && x0 <= x1 && z0 <= z1;
  const size_t nbCells = anyCell ? static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1) : 0;
  if (pendingSpans.size() < nbCells) {
    pendingSpans.resize(nbCells);
    kept.resize(nbCells);
  }
  size_t nbPending = 0;
  // From a cell's span up: spans ending at or below the height are
  // passed, spans holding it lift it, and the first one starting above it
  // is kept.
  auto climb = [&](uint32_t cell, int32_t from) {
    const YSpan* spans = spansOf(cell);
    const int32_t count = cellHeads[cell].count;
    for (int32_t i = from; i < count; ++i) {
      const YSpan& span = spans[i];
      if (span.high <= y) continue;
      const int start = span.low - height;
      if (start > y) {
        lowestStart = std::min(lowestStart, start);
        pendingSpans[nbPending++] = static_cast<uint64_t>(cell) << 32 | static_cast<uint32_t>(i);
        return;
      }
      y = span.high;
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
  for (int z = z0; anyCell && z <= z1; ++z) {
    const uint32_t row = static_cast<uint32_t>(z * gridWidth);
    for (uint32_t cell = row + static_cast<uint32_t>(x0); cell <= row + static_cast<uint32_t>(x1); ++cell) {
      // A cell first looked at: the height mostly stands above most of
      // its spans already, so the first span ending above it is sought
      // from the top.
      const CellHead& head = cellHeads[cell];
      if (head.top <= y) continue;
      const YSpan* spans = spansOf(cell);
      int32_t i = head.count - 1;
      while (i > 0 && spans[i - 1].high > y) --i;
      climb(cell, i);
    }
  }
  while (lowestStart <= y) {
    lowestStart = INT_MAX;
    kept.swap(pendingSpans);
    const size_t nbKept = nbPending;
    nbPending = 0;
    for (size_t k = 0; k < nbKept; ++k)
      climb(static_cast<uint32_t>(kept[k] >> 32), static_cast<int32_t>(kept[k] & 0xffffffffu));
    liftThroughOthers();
  }
  return y;
}
