#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <vector>

// The regions a straight line of sight from the camera's region may pass:
// a breadth-first walk over a box of regions, from a region into a
// neighbour through a face, only in directions leading away from the
// camera's region (a straight line never turns back on an axis), and only
// where the region's open cells join the face it was entered by to the face
// it leaves by. The faces drawn are not watertight: where a face's corner
// lies on the edge of a face beside it, a sample may pass between them into
// the zones behind, whose faces seen from inside are not drawn. So a line of
// sight that reached a region through open space may also leave it through
// any face, once: the region entered so is reached, and walked on through
// its open cells only (two such gaps on one line are not followed).
class RegionWalk {
 public:
  // The box of region indices from lo to hi, inclusive; every region in it
  // joins all its faces and may be entered until told otherwise.
  RegionWalk(Int3 lo, Int3 hi);

  bool contains(Int3 region) const;
  int64_t nbRegions() const { return static_cast<int64_t>(entries.size()); }
  // Face pairs (regionFacePairBit) the region's open cells join.
  void setConnections(Int3 region, uint16_t pairs);
  // A region outside the view volume is never entered.
  void setEnterable(Int3 region, bool enterable);

  // From the start region, which must lie in the box; it is left through
  // every face. With `firstEntryOnly` (a test fault) a region is walked on
  // only from the first face it was entered by; without `throughGaps` no
  // line of sight passes between faces.
  void walk(Int3 start, bool firstEntryOnly = false, bool throughGaps = true);
  bool isReached(Int3 region) const;
  // Reached through open space only, not through a gap between faces:
  // lines of sight may then pass into its occluders.
  bool isReachedInOpen(Int3 region) const;

 private:
  size_t cellOf(Int3 region) const;

  Int3 lo, hi, size;
  std::vector<uint16_t> connections;
  std::vector<bool> enterable;
  // Bit f: entered through face f through open space; bit 6: the start;
  // bit 8 + f: entered through face f through a gap.
  std::vector<uint16_t> entries;
};
