/*
 * Stores the region's cells as one 32-bit word per row along x and works out which region faces
 * are joined through open cells. The box methods share the same clamping and row mask, so they
 * treat limits alike. faceConnections takes stretches of open cells as nodes, merges touching ones
 * in a union-find over their indices, and turns the faces each merged group touches into pair
 * bits.
 */
#include "world/RegionCells.h"

#include "core/Fatal.h"

#include <algorithm>
#include <vector>

int regionFacePairBit(int a, int b) {
  CHECK(a != b && a >= 0 && b >= 0 && a < NB_REGION_FACES && b < NB_REGION_FACES);
  // Sorting makes the order of the arguments irrelevant. Faces 5 and 2 give lo 2, hi 5: 2 * 9 / 2
  // + 2 = bit 11.
  const int lo = std::min(a, b), hi = std::max(a, b);
  // Pairs (0, 1) .. (0, 5), (1, 2) .. (1, 5), ... (4, 5).
  return lo * (2 * NB_REGION_FACES - lo - 1) / 2 + (hi - lo - 1);
}

namespace {

constexpr int EDGE = RegionCells::EDGE;

uint32_t bitsFrom(int lo, int hi) {
  // Also catches lo = 32, whose shift below would be undefined. For lo 2 and hi 5 the result is
  // 11111 without 00011, which is 11100 in binary.
  if (hi <= lo) return 0;
  const uint32_t upTo = hi >= 32 ? 0xFFFFFFFFu : ((1u << hi) - 1u);
  return upTo & ~((1u << lo) - 1u);
}

// The upper limit is 32, not 31, because box ends are exclusive.
int clampCell(int c) { return std::max(0, std::min(EDGE, c)); }

// A run of open cells along x in one row, and the faces of the region it
// touches.
struct OpenRun {
  uint32_t bits;
  uint8_t faces;
};

int findRoot(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) {
    // Points the entry at its grandparent, which shortens later searches.
    parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    i = parent[static_cast<size_t>(i)];
  }
  return i;
}

void join(std::vector<int>& parent, int a, int b) {
  a = findRoot(parent, a);
  b = findRoot(parent, b);
  // The smaller index becomes the root, so a parent never has a higher index than its child and no
  // cycle can form.
  if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
}

}  // namespace

void RegionCells::fill(Int3 lo, Int3 hi) {
  const uint32_t bits = bitsFrom(clampCell(lo.x()), clampCell(hi.x()));
  if (bits == 0) return;
  for (int z = clampCell(lo.z()); z < clampCell(hi.z()); ++z)
    for (int y = clampCell(lo.y()); y < clampCell(hi.y()); ++y) rows[static_cast<size_t>(y + EDGE * z)] |= bits;
}

bool RegionCells::isFilled(Int3 c) const {
  for (int a = 0; a < 3; ++a)
    if (c[a] < 0 || c[a] >= EDGE) return false;
  return (rows[static_cast<size_t>(c.y() + EDGE * c.z())] >> c.x()) & 1u;
}

bool RegionCells::allFilled(Int3 lo, Int3 hi) const {
  const uint32_t bits = bitsFrom(clampCell(lo.x()), clampCell(hi.x()));
  // A box wholly outside the region clamps to nothing and so counts as filled too.
  if (bits == 0) return true;
  for (int z = clampCell(lo.z()); z < clampCell(hi.z()); ++z)
    for (int y = clampCell(lo.y()); y < clampCell(hi.y()); ++y)
      if ((rows[static_cast<size_t>(y + EDGE * z)] & bits) != bits) return false;
  return true;
}

// The open cells of each row are cut into runs along x; runs of rows that
// are neighbours in y and z (diagonals included) are joined when they
// overlap after widening by one cell along x (so edge and corner
// neighbours join too).
uint16_t RegionCells::faceConnections() const {
  std::vector<OpenRun> runs;
  // Row r owns the runs from rowStart[r] up to rowStart[r + 1]; the extra entry closes the last
  // row.
  std::vector<int> rowStart(EDGE * EDGE + 1, 0);
  for (int z = 0; z < EDGE; ++z)
    for (int y = 0; y < EDGE; ++y) {
      const int row = y + EDGE * z;
      rowStart[static_cast<size_t>(row)] = static_cast<int>(runs.size());
      uint32_t open = ~rows[static_cast<size_t>(row)];
      uint8_t rowFaces = 0;
      if (y == 0) rowFaces |= 1u << 2;
      if (y == EDGE - 1) rowFaces |= 1u << 3;
      if (z == 0) rowFaces |= 1u << 4;
      if (z == EDGE - 1) rowFaces |= 1u << 5;
      while (open != 0) {
        // Takes the lowest run each time: open cells 1, 2, 5 and 6 give start 1, length 2, then
        // start 5, length 2.
        const int start = __builtin_ctz(open);
        const uint32_t rest = ~(open >> start);
        // A fully open row leaves rest at 0, for which __builtin_ctz is undefined.
        const int length = rest == 0 ? 32 - start : std::min(32 - start, __builtin_ctz(rest));
        const uint32_t bits = bitsFrom(start, start + length);
        uint8_t faces = rowFaces;
        if (start == 0) faces |= 1u << 0;
        if (start + length == EDGE) faces |= 1u << 1;
        runs.push_back(OpenRun{bits, faces});
        open &= ~bits;
      }
    }
  rowStart[EDGE * EDGE] = static_cast<int>(runs.size());

  std::vector<int> parent(runs.size());
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
  // Rows met before this one: (y - 1, z), (y - 1, z - 1), (y, z - 1), (y + 1, z - 1).
  const int dy[4] = {-1, -1, 0, 1}, dz[4] = {0, -1, -1, -1};
  for (int z = 0; z < EDGE; ++z)
    for (int y = 0; y < EDGE; ++y) {
      const int row = y + EDGE * z;
      // Each pair of neighbouring rows is met once, from the later row. Runs within one row need
      // no test, as a filled cell separates them.
      for (int n = 0; n < 4; ++n) {
        const int ny = y + dy[n], nz = z + dz[n];
        if (ny < 0 || ny >= EDGE || nz < 0) continue;
        const int other = ny + EDGE * nz;
        for (int a = rowStart[static_cast<size_t>(row)]; a < rowStart[static_cast<size_t>(row + 1)]; ++a) {
          const uint32_t bits = runs[static_cast<size_t>(a)].bits;
          // A run over cells 2 and 3 widens to 1 to 4, so it meets a run starting at 4 in the
          // other row.
          const uint32_t widened = bits | (bits << 1) | (bits >> 1);
          for (int b = rowStart[static_cast<size_t>(other)]; b < rowStart[static_cast<size_t>(other + 1)]; ++b)
            if ((widened & runs[static_cast<size_t>(b)].bits) != 0) join(parent, a, b);
        }
      }
    }

  std::vector<uint8_t> faces(runs.size(), 0);
  for (size_t i = 0; i < runs.size(); ++i)
    faces[static_cast<size_t>(findRoot(parent, static_cast<int>(i)))] |= runs[i].faces;
  uint16_t connections = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    // Only roots hold the faces of their whole group.
    if (parent[i] != static_cast<int>(i)) continue;
    for (int a = 0; a < NB_REGION_FACES; ++a)
      for (int b = a + 1; b < NB_REGION_FACES; ++b)
        if (((faces[i] >> a) & 1u) && ((faces[i] >> b) & 1u))
          connections = static_cast<uint16_t>(connections | (1u << regionFacePairBit(a, b)));
  }
  return connections;
}
