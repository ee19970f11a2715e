/*
 * Draws the random blocks of a region from one StdRand sequence: first how many, then their sizes,
 * then the extents of each. It also gives the height at which a block starts on each kind of
 * ground. Nothing is kept between calls except the generator's own state, so an added, skipped or
 * reordered draw changes the blocks that follow.
 */
#include "generation/RandomBlocks.h"

#include "core/Fatal.h"
#include "world/StdRand.h"

int drawRandomBlockCount(int additionalRandomCubes, StdRand& rand) {
  return additionalRandomCubes > 0 ? rand.next() % additionalRandomCubes : 0;
}

std::vector<BlockSize> drawBlockSizes(int count, StdRand& rand) {
  int nbBig = 0, nbMedium = 0, nbSmall = 0;
  for (int n = 0; n < count; ++n) {
    const int r = rand.next() % 100;
    if (r < 5)
      ++nbBig;
    else if (r < 25)
      ++nbMedium;
    else if (r < 62)
      ++nbSmall;
  }
  std::vector<BlockSize> order;
  order.reserve(static_cast<size_t>(count > 0 ? count : 0));
  order.insert(order.end(), static_cast<size_t>(nbBig), BlockSize::Big);
  order.insert(order.end(), static_cast<size_t>(nbMedium), BlockSize::Medium);
  order.insert(order.end(), static_cast<size_t>(nbSmall), BlockSize::Small);
  // What the three tallies leave over becomes single cubes: 10 draws with 1 big, 2 medium and 3
  // small end in 4 singles.
  order.insert(order.end(), static_cast<size_t>(count - nbBig - nbMedium - nbSmall), BlockSize::Single);
  return order;
}

namespace {

int drawExtent(BlockSize size, bool upper, StdRand& rand) {
  switch (size) {
    case BlockSize::Big: {
      const int first = rand.next() % 3 + 1;
      // The product can be 1, 2, 3, 4, 6 or 9, but not 5, 7 or 8.
      return first * (rand.next() % 3 + 1);
    }
    case BlockSize::Medium: return rand.next() % 3 + 1;
    // Lower is 0 or 1 and upper 1 or 2, so a small block is one to three cubes long on each axis.
    case BlockSize::Small: return rand.next() % 2 + (upper ? 1 : 0);
    case BlockSize::Single: return upper ? 1 : 0;
  }
  CHECK(false);
  return 0;
}

// Extents are drawn z first, then y, then x (the vector is made whole at
// the end: filled one component at a time it is read back before the
// stores land).
Int3 drawExtents(BlockSize size, bool upper, StdRand& rand) {
  const int z = drawExtent(size, upper, rand);
  const int y = drawExtent(size, upper, rand);
  const int x = drawExtent(size, upper, rand);
  return Int3(x, y, z);
}

}  // namespace

BlockExtents drawBlockExtents(BlockSize size, StdRand& rand) {
  BlockExtents extents;
  extents.lower = drawExtents(size, false, rand);
  extents.upper = drawExtents(size, true, rand);
  return extents;
}

int blockBaseY(int variant, Int3 centre, int x, int z) {
  switch (variant) {
    case 0: return centre.y();
    case 1: return centre.y() + (x - centre.x());
    case 2: return centre.y() - (x - centre.x());
    case 3: return centre.y() + (z - centre.z());
    case 4: return centre.y() - (z - centre.z());
    default: CHECK(false);
  }
  return 0;
}
