#pragma once

#include "core/BasicVector.h"

#include <vector>

class StdRand;

// The random blocks sprinkled over a generated region: how many, of which
// size, and the extents of each, drawn from the process-wide sequence in a
// fixed order (world files made by the generator depend on it).

enum class BlockSize { Big, Medium, Small, Single };

// rand % N when N > 0, else 0 (no draw).
int drawRandomBlockCount(int additionalRandomCubes, StdRand& rand);

// `count` draws of rand % 100: below 5 a big block, below 25 a medium one,
// below 62 a small one, otherwise a single cube. The result is the placing
// order: every big block, every medium one, every small one, then single
// cubes up to `count`.
std::vector<BlockSize> drawBlockSizes(int count, StdRand& rand);

// The block's extents around its cell: lower (subtracted) and upper (added).
struct BlockExtents {
  Int3 lower;
  Int3 upper;
};

// Drawn in this order: lower z, y, x, then upper z, y, x. Big: each the
// product of two draws of rand % 3 + 1; medium: rand % 3 + 1; small: lower
// rand % 2, upper rand % 2 + 1; a single cube draws nothing (0 and 1).
BlockExtents drawBlockExtents(BlockSize size, StdRand& rand);

// The height of the ground the block starts from at (x, z), by variant;
// an unknown variant is fatal.
int blockBaseY(int variant, Int3 centre, int x, int z);
