#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <vector>

// Cube units; a box runs from its low corner (inclusive) to its high corner
// (exclusive).
//
// Every box one region generation has laid down so far, ground first, then
// each random block once placed: the blocks are stacked on them.
class GeneratedBoxes {
 public:
  // Boxes within the x-z cells areaLow..areaHigh (inclusive) are also kept
  // per cell, which makes restingLowY fast; any other box is checked for
  // every block. The default keeps no cells.
  GeneratedBoxes() = default;
  GeneratedBoxes(Int2 areaLow, Int2 areaHigh);

  void append(Int3 lo, Int3 hi);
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
  // lies in no interval.
  int restingLowY(Int3 lo, Int3 hi) const;

  const std::vector<Int3>& lows() const { return cubesPosBeg; }
  const std::vector<Int3>& highs() const { return cubesPosEnd; }

 private:
  bool footprintsMeet(Int3 lo, Int3 hi, size_t box) const;
  bool isKeptPerCell(Int3 lo, Int3 hi) const;
  void addToCell(size_t cell, int low, int high);

  std::vector<Int3> cubesPosBeg;
  std::vector<Int3> cubesPosEnd;

  // A box's footprint covers the cells from its low x, z to its high x, z
  // minus one; a block meets it exactly when that range shares a cell with
  // the block's cells from its low x, z to its high x, z (inclusive: the
  // overlap test counts touching on the box's low side). Each cell keeps
  // the y ranges of its boxes, merged where they overlap or touch (a block
  // that meets both of two such boxes cannot rest between them, so the
  // merged range blocks the same heights), lowest first.
  struct YRange {
    int low;
    int high;
    int32_t higher;  // the cell's neighbouring ranges, -1 for none
    int32_t lower;
  };
  Int2 gridLow;
  int gridWidth = 0;
  int gridDepth = 0;
  std::vector<int32_t> cellLowest;
  std::vector<int32_t> cellHighest;
  std::vector<YRange> ranges;
  // Per cell the high y of its highest range, for a quick look.
  std::vector<int> cellTops;
  // Scratch of restingLowY: the ranges to look at again.
  mutable std::vector<int32_t> pendingRanges;
  mutable std::vector<int32_t> kept;
  // Boxes with no extent on some axis, or outside the cells.
  std::vector<uint32_t> notPerCell;
};

// Moves the block (keeping its height) so that its low y is `lowY`.
void liftBlockTo(Int3& lo, Int3& hi, int lowY);
