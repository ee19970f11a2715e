#pragma once

#include "BasicVector.h"

#include <utility>
#include <vector>

// Cube units; a box runs from its low corner (inclusive) to its high corner
// (exclusive).
//
// Every box one region generation has laid down so far, ground first, then
// each random block once placed: the blocks are stacked on them.
class GeneratedBoxes {
 public:
  void append(Int3 lo, Int3 hi);
  size_t size() const { return cubesPosBeg.size(); }

  // The low y at which a block starting at lo..hi comes to rest. A block
  // overlaps a box when hi >= box low and lo < box high on every axis, so
  // touching a box from below or from its low side counts.

  // The reference: scan the boxes from the first; on an overlap lift the
  // block onto that box and scan again from the first.
  int restingLowYLiteral(Int3 lo, Int3 hi) const;
  // The same height, found directly: on the y axis a block of height t
  // overlaps a box exactly for low y in [box low y - t, box high y), and
  // not at all when their x-z footprints do not meet. The scan keeps lifting
  // through those intervals until it stands in none, never past a free
  // height, so it ends at the lowest height at or above the start that lies
  // in no interval.
  int restingLowY(Int3 lo, Int3 hi) const;

  const std::vector<Int3>& lows() const { return cubesPosBeg; }
  const std::vector<Int3>& highs() const { return cubesPosEnd; }

 private:
  std::vector<Int3> cubesPosBeg;
  std::vector<Int3> cubesPosEnd;
  // Scratch of restingLowY: the blocking intervals of y.
  mutable std::vector<std::pair<int, int>> blocking;
};

// Moves the block (keeping its height) so that its low y is `lowY`.
void liftBlockTo(Int3& lo, Int3& hi, int lowY);
