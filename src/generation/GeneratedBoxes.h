#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <vector>

// Cube units; a box runs from its low corner (inclusive) to its high corner
// (exclusive).
//
// Every box one region generation has laid down so far, ground first, then
// each random block once placed: the blocks are stacked on them.
class GeneratedBoxes {
 public:
  // Boxes within the x-z cells areaLow..areaHigh (inclusive) and the
  // LEVELS cube levels from levelLow up are also kept per cell, which makes
  // restingLowY fast; any other box is checked for every block. The
  // default keeps no cells.
  static constexpr int LEVELS = 128;
  GeneratedBoxes() = default;
  GeneratedBoxes(Int2 areaLow, Int2 areaHigh, int levelLow);

  void append(const Int3& lo, const Int3& hi);
  void reserve(size_t nbBoxes);
  size_t size() const { return cubesPosBeg.size(); }

  // The low y at which a block starting at lo..hi comes to rest. A block
  // overlaps a box when hi >= box low and lo < box high on every axis, so
  // touching a box from below or from its low side counts.

  // The reference: scan the boxes from the first; on an overlap lift the
  // block onto that box and scan again from the first.
  int restingLowYLiteral(Int3 lo, Int3 hi) const;
  // The same height, found directly. On the y axis a block of height t
  // overlaps a box exactly for low y in [box low y - t, box high y), and not
  // at all when their x-z footprints do not meet. Each lift of the scan goes
  // from inside such an interval to its end, so it never passes a free
  // height: the scan ends at the lowest height at or above the start that
  // lies in no interval. The levels filled under the block's footprint give
  // it at once for the boxes kept per cell.
  int restingLowY(Int3 lo, Int3 hi) const;

  const std::vector<Int3>& lows() const { return cubesPosBeg; }
  const std::vector<Int3>& highs() const { return cubesPosEnd; }

 private:
  // The levels of one cell: bit i of the words is set when a box kept per
  // cell fills level levelLow + i there.
  static constexpr int LEVEL_WORDS = LEVELS / 64;
  struct Levels {
    uint64_t words[LEVEL_WORDS] = {};
  };
  // The cells a block's footprint meets (none when z1 < z0).
  struct CellRange {
    int x0, x1, z0, z1;
  };

  bool footprintsMeet(Int3 lo, Int3 hi, size_t box) const;
  bool isKeptPerCell(Int3 lo, Int3 hi) const;
  CellRange cellsMet(Int3 lo, Int3 hi) const;
  Levels filledLevelsMet(const CellRange& cells) const;
  // The lowest height at or above y at which a block of the given height
  // meets no box kept per cell, given the levels filled under its footprint.
  int lowestFreeOfCells(const Levels& filled, int y, int height) const;

  std::vector<Int3> cubesPosBeg;
  std::vector<Int3> cubesPosEnd;

  // A box's footprint covers the cells from its low x, z to its high x, z
  // minus one; a block meets it exactly when that range shares a cell with
  // the block's cells from its low x, z to its high x, z (inclusive: the
  // overlap test counts touching on the box's low side). On the y axis a
  // block of height t at y meets a box exactly when the box fills one of
  // the levels y to y + t (touching from below counts).
  Int2 gridLow;
  int gridWidth = 0;
  int gridDepth = 0;
  int levelLow = 0;
  std::vector<Levels> cellLevels;
  // Boxes with no extent on some axis, or outside the cells or levels.
  std::vector<uint32_t> notPerCell;
};

// Moves the block (keeping its height) so that its low y is `lowY`. Inline:
// the block's corners then stay in registers while it is placed.
inline void liftBlockTo(Int3& lo, Int3& hi, int lowY) {
  const int height = hi.y() - lo.y();
  lo = Int3(lo.x(), lowY, lo.z());
  hi = Int3(hi.x(), lowY + height, hi.z());
}
