#pragma once

#include "core/BasicVector.h"

#include <climits>
#include <cstdint>
#include <memory>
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
  void addToCellInOrder(size_t cell, int low, int high);

  std::vector<Int3> cubesPosBeg;
  std::vector<Int3> cubesPosEnd;

  // A box's footprint covers the cells from its low x, z to its high x, z
  // minus one; a block meets it exactly when that range shares a cell with
  // the block's cells from its low x, z to its high x, z (inclusive: the
  // overlap test counts touching on the box's low side). Each cell keeps
  // the y spans of its boxes, merged where they overlap or touch (a block
  // that meets both of two such boxes cannot rest between them, so the
  // merged span blocks the same heights), lowest first. A cell's first
  // spans lie in place, side by side with its neighbours' along x; a cell
  // with more moves them to a list of its own.
  struct YSpan {
    int low;
    int high;
  };
  static constexpr int SPANS_IN_PLACE = 8;
  struct CellHead {
    int top = INT_MIN;  // the high y of the highest span, for a quick look
    int32_t count = 0;
    int32_t ownList = -1;  // index in ownSpanLists, -1 while in place
  };
  YSpan* spansOf(size_t cell);
  const YSpan* spansOf(size_t cell) const;

  Int2 gridLow;
  int gridWidth = 0;
  int gridDepth = 0;
  std::vector<CellHead> cellHeads;
  std::unique_ptr<YSpan[]> spansInPlace;
  std::vector<std::vector<YSpan>> ownSpanLists;
  // Scratch of restingLowY: the spans to look at again, each as its cell
  // (high half) and its index in the cell, in one word.
  mutable std::vector<uint64_t> pendingSpans;
  mutable std::vector<uint64_t> kept;
  // Boxes with no extent on some axis, or outside the cells.
  std::vector<uint32_t> notPerCell;
};

// Moves the block (keeping its height) so that its low y is `lowY`.
void liftBlockTo(Int3& lo, Int3& hi, int lowY);
