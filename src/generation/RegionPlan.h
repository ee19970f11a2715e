#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <vector>

class StdRand;

// One region generation as the list of zone creations it makes, in order,
// so that it can be computed and compared without a world.

// One call of createZones: the box between two corner cells.
struct ZoneRequest {
  ZoneRequest() = default;
  ZoneRequest(const Int3& a, const Int3& b, int32_t type) : cornerA(a), cornerB(b), cubeType(type) {}
  Int3 cornerA;
  Int3 cornerB;
  int32_t cubeType = 0;
  bool operator==(const ZoneRequest& o) const {
    return cornerA == o.cornerA && cornerB == o.cornerB && cubeType == o.cubeType;
  }
  bool operator!=(const ZoneRequest& o) const { return !(*this == o); }
};
using ZonePlan = std::vector<ZoneRequest>;

// What a region generation is given.
struct RegionRecipe {
  Int3 centre;                       // the centre cell; its y is the ground's base
  int variant = 0;                   // 0 flat, 1 to 4 hillsides
  const uint8_t* samples = nullptr;  // heights (variant 0), or none
  int rangeGeneration = 32;          // the region's edge in cubes
  int bodyType = 0;
  int topType = 1;
  int sampleWidth = 0;
  int sampleHeight = 0;
  int additionalRandomCubes = 0;
};

// How a random block finds its resting height: the literal scan that
// restarts after every lift (the reference), or the direct form.
enum class Stacking { Literal, Fast };

// The sample grid must fit the region (fatal otherwise).
void checkSampleGridSize(int sampleWidth, int sampleHeight, int rangeGeneration);

// A column (or block) lo..hi: a body under a one-cube top when it is more
// than one cube tall, else only the top.
void appendColumn(ZonePlan& plan, const Int3& hi, const Int3& lo, int32_t topType, int32_t bodyType);

// The ground by variant, then the random blocks stacked on it.
ZonePlan planRegion(const RegionRecipe& recipe, StdRand& rand, Stacking stacking = Stacking::Fast);
