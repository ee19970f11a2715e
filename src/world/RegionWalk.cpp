/*
 * Spreads breadth first from a start region through a box of regions, recording in one bit mask
 * per region which faces it was entered by, and whether through open space or after a gap.
 * Connections and enterable flags steer the spreading, so they must be set before walk runs; the
 * reached queries read the masks afterwards.
 */
#include "world/RegionWalk.h"

#include "core/Fatal.h"
#include "world/RegionCells.h"

#include <deque>

namespace {

constexpr uint16_t START_ENTRY = 1u << NB_REGION_FACES;
// With six faces this is 127: the face bits 0 to 5 and the start bit 6, without the gap bits from
// 8 up.
constexpr uint16_t OPEN_ENTRIES = (1u << (NB_REGION_FACES + 1)) - 1u;
constexpr int GAP_SHIFT = 8;

struct WalkStep {
  Int3 region;
  int entryFace;  // NB_REGION_FACES for the start
  bool throughGap;
};

}  // namespace

RegionWalk::RegionWalk(Int3 lo_, Int3 hi_) : lo(lo_), hi(hi_) {
  int64_t cells = 1;
  for (int a = 0; a < 3; ++a) {
    CHECK(lo[a] <= hi[a]);
    size[a] = hi[a] - lo[a] + 1;
    cells *= size[a];
  }
  connections.assign(static_cast<size_t>(cells), ALL_REGION_FACE_PAIRS);
  enterable.assign(static_cast<size_t>(cells), true);
  entries.assign(static_cast<size_t>(cells), 0);
}

bool RegionWalk::contains(Int3 r) const { return r >= lo && r <= hi; }

size_t RegionWalk::cellOf(Int3 r) const {
  CHECK(contains(r));
  const Int3 p = r - lo;
  // x runs fastest, then y, then z: in a box of 4 by 3 by 2 regions, offset (1, 2, 1) is cell 1 +
  // 4 * (2 + 3 * 1) = 21.
  return static_cast<size_t>(p.x()) +
         static_cast<size_t>(size.x()) *
             (static_cast<size_t>(p.y()) + static_cast<size_t>(size.y()) * static_cast<size_t>(p.z()));
}

void RegionWalk::setConnections(Int3 r, uint16_t pairs) { connections[cellOf(r)] = pairs; }

void RegionWalk::setEnterable(Int3 r, bool value) { enterable[cellOf(r)] = value; }

bool RegionWalk::isReached(Int3 r) const { return contains(r) && entries[cellOf(r)] != 0; }

bool RegionWalk::isReachedInOpen(Int3 r) const { return contains(r) && (entries[cellOf(r)] & OPEN_ENTRIES) != 0; }

void RegionWalk::walk(Int3 start, bool firstEntryOnly, bool throughGaps) {
  std::deque<WalkStep> queue;
  entries[cellOf(start)] = START_ENTRY;
  queue.push_back(WalkStep{start, NB_REGION_FACES, false});
  while (!queue.empty()) {
    const WalkStep step = queue.front();
    queue.pop_front();
    const uint16_t joined = connections[cellOf(step.region)];
    for (int face = 0; face < NB_REGION_FACES; ++face) {
      const int axis = face / 2;
      const bool up = (face & 1) != 0;
      // Away from the start: a line of sight moving up an axis never lies
      // below the start's index on it, and the other way round.
      if (up ? step.region[axis] < start[axis] : step.region[axis] > start[axis]) continue;
      if (step.entryFace == face) continue;
      const bool open =
          step.entryFace == NB_REGION_FACES || ((joined >> regionFacePairBit(step.entryFace, face)) & 1u) != 0;
      // A closed face is passed only as a gap, and a line that has used its one gap must keep to
      // open cells.
      if (!open && (step.throughGap || !throughGaps)) continue;
      Int3 next = step.region;
      next[axis] += up ? 1 : -1;
      if (!contains(next)) continue;
      const size_t cell = cellOf(next);
      if (!enterable[cell]) continue;
      const bool gap = step.throughGap || !open;
      // Leaving through face 1 means entering the neighbour by the opposite face 0: bit 0 through
      // open space, bit 8 after a gap.
      const uint16_t bit = static_cast<uint16_t>(1u << ((face ^ 1) + (gap ? GAP_SHIFT : 0)));
      // Entered through open space, a region need not be walked on from the
      // same face after a gap.
      const uint16_t known = gap ? static_cast<uint16_t>(bit | (1u << (face ^ 1))) : bit;
      // Every step queued sets a bit that was clear, so the walk ends. A region first entered
      // after a gap is queued again when open space reaches it by the same face, since only then
      // may the line still use a gap.
      if ((entries[cell] & known) != 0 || (firstEntryOnly && entries[cell] != 0)) continue;
      entries[cell] = static_cast<uint16_t>(entries[cell] | bit);
      queue.push_back(WalkStep{next, face ^ 1, gap});
    }
  }
}
