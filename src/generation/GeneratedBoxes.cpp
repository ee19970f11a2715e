#include "generation/GeneratedBoxes.h"

#include "core/Fatal.h"

#include <algorithm>

namespace {

bool overlaps(Int3 lo, Int3 hi, Int3 boxLo, Int3 boxHi) { return hi >= boxLo && lo < boxHi; }

}  // namespace

GeneratedBoxes::GeneratedBoxes(Int2 areaLow, Int2 areaHigh, int levelLow) : gridLow(areaLow), levelLow(levelLow) {
  CHECK(areaHigh.x() >= areaLow.x() && areaHigh.y() >= areaLow.y());
  gridWidth = areaHigh.x() - areaLow.x() + 1;
  gridDepth = areaHigh.y() - areaLow.y() + 1;
  cellLevels.resize(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridDepth));
}

void GeneratedBoxes::reserve(size_t nbBoxes) {
  cubesPosBeg.reserve(nbBoxes);
  cubesPosEnd.reserve(nbBoxes);
}

namespace {

constexpr int64_t LEVEL_COUNT = GeneratedBoxes::LEVELS;

// The index of the lowest set bit at or above `from` (0 <= from), or
// LEVEL_COUNT when there is none; with `clear`, of the lowest clear bit.
template <size_t N>
int64_t lowestBitFrom(const uint64_t (&words)[N], int64_t from, bool clear) {
  const uint64_t flip = clear ? ~uint64_t{0} : 0;
  for (size_t w = static_cast<size_t>(from / 64); w < N; ++w) {
    uint64_t bits = words[w] ^ flip;
    if (w == static_cast<size_t>(from / 64)) bits &= ~uint64_t{0} << (from % 64);
    if (bits != 0) return static_cast<int64_t>(w) * 64 + __builtin_ctzll(bits);
  }
  return LEVEL_COUNT;
}

}  // namespace

bool GeneratedBoxes::isKeptPerCell(Int3 lo, Int3 hi) const {
  return gridWidth > 0 && hi > lo && lo.x() >= gridLow.x() && hi.x() <= gridLow.x() + gridWidth &&
         lo.z() >= gridLow.y() && hi.z() <= gridLow.y() + gridDepth && int64_t{lo.y()} >= levelLow &&
         int64_t{hi.y()} - levelLow <= LEVEL_COUNT;
}

void GeneratedBoxes::append(const Int3& lo, const Int3& hi) {
  const uint32_t index = static_cast<uint32_t>(cubesPosBeg.size());
  cubesPosBeg.push_back(lo);
  cubesPosEnd.push_back(hi);
  CHECK(cubesPosBeg.size() == cubesPosEnd.size());
  if (!isKeptPerCell(lo, hi)) {
    notPerCell.push_back(index);
    return;
  }
  // The box's levels, from its low y up to its high y (exclusive), in the
  // words they touch.
  const int low = lo.y() - levelLow, high = hi.y() - levelLow;
  const int firstWord = low / 64, lastWord = (high - 1) / 64;
  Levels filled;
  for (int w = firstWord; w <= lastWord; ++w) {
    const int from = std::max(low - 64 * w, 0), to = std::min(high - 64 * w, 64);
    filled.words[w] = (to - from == 64 ? ~uint64_t{0} : ((uint64_t{1} << (to - from)) - 1) << from);
  }
  const size_t width = static_cast<size_t>(hi.x() - lo.x());
  for (int z = lo.z(); z < hi.z(); ++z) {
    Levels* row = &cellLevels[static_cast<size_t>((lo.x() - gridLow.x()) + (z - gridLow.y()) * gridWidth)];
    for (Levels* cell = row; cell < row + width; ++cell)
      for (int w = 0; w < LEVEL_WORDS; ++w) cell->words[w] |= filled.words[w];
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

GeneratedBoxes::CellRange GeneratedBoxes::cellsMet(Int3 lo, Int3 hi) const {
  CellRange cells;
  cells.x0 = std::max(lo.x(), gridLow.x()) - gridLow.x();
  cells.x1 = std::min(hi.x(), gridLow.x() + gridWidth - 1) - gridLow.x();
  cells.z0 = std::max(lo.z(), gridLow.y()) - gridLow.y();
  cells.z1 = std::min(hi.z(), gridLow.y() + gridDepth - 1) - gridLow.y();
  if (gridWidth == 0 || cells.x0 > cells.x1 || cells.z0 > cells.z1) cells.z1 = cells.z0 - 1;
  return cells;
}

GeneratedBoxes::Levels GeneratedBoxes::filledLevelsMet(const CellRange& cells) const {
  Levels filled;
  for (int z = cells.z0; z <= cells.z1; ++z) {
    const Levels* row = &cellLevels[static_cast<size_t>(z * gridWidth)];
    for (const Levels* cell = row + cells.x0; cell <= row + cells.x1; ++cell)
      for (int w = 0; w < LEVEL_WORDS; ++w) filled.words[w] |= cell->words[w];
  }
  return filled;
}

// Levels below and above the kept ones are empty. A filled level at or
// below y + height holds every height from it minus the height up to it, so
// the search goes on from the first empty level above it.
int GeneratedBoxes::lowestFreeOfCells(const Levels& filled, int y, int height) const {
  int64_t at = int64_t{y} - levelLow;
  while (at < LEVEL_COUNT) {
    const int64_t firstFilled = lowestBitFrom(filled.words, std::max<int64_t>(at, 0), false);
    if (firstFilled == LEVEL_COUNT || firstFilled > at + height) break;
    at = lowestBitFrom(filled.words, firstFilled, true);
  }
  return static_cast<int>(at + levelLow);
}

int GeneratedBoxes::restingLowY(Int3 lo, Int3 hi) const {
  // Levels stand for their boxes only for blocks of some height.
  if (hi.y() < lo.y()) return restingLowYLiteral(lo, hi);
  const int height = hi.y() - lo.y();
  const Levels filled = filledLevelsMet(cellsMet(lo, hi));
  // Each step passes only held heights: the levels' search, then the
  // other boxes holding the height lift it to their top.
  int y = lo.y();
  for (bool lifted = true; lifted;) {
    y = lowestFreeOfCells(filled, y, height);
    lifted = false;
    for (uint32_t box : notPerCell)
      if (footprintsMeet(lo, hi, box) && cubesPosBeg[box].y() - height <= y && y < cubesPosEnd[box].y()) {
        y = cubesPosEnd[box].y();
        lifted = true;
      }
  }
  return y;
}
