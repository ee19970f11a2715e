#pragma once

#include "gl/VBOSet.h"
#include "world/DeferredTextureOffsets.h"

#include <cstdint>
#include <memory>
#include <vector>

class CubeZone;

// A region's geometry collected before the region is first drawn: the
// quads and triangles of its zones with the random texture offsets left
// for later. Taken when the region is first drawn, it gives the buffers the
// region would have built then, bit for bit, provided nothing it depends on
// changed in between: the zones (any change drops it with the region's
// geometry), the cube types (their number, flags and texture names) and the
// shadow switch, which it checks.
class RegionGeometryAhead {
 public:
  // Null when building now could differ from building at the first draw in
  // more than the random offsets: a zone's type is negative (the build
  // reports it) or a type's pictures are not loaded (the build loads them
  // and logs the loads).
  static std::unique_ptr<RegionGeometryAhead> collect(const std::vector<CubeZone>& zones);

  // The geometry as the region's build now would give it, with the offsets
  // drawn now; null, and the offsets not drawn, when something it depends
  // on changed since it was collected.
  std::unique_ptr<VBOSet> take(const std::vector<CubeZone>& zones);

  // Sets alive in the process (most frames have none to look after).
  static int64_t getNbAlive();

  RegionGeometryAhead();
  ~RegionGeometryAhead();
  RegionGeometryAhead(const RegionGeometryAhead&) = delete;
  RegionGeometryAhead& operator=(const RegionGeometryAhead&) = delete;

 private:
  // What a build reads besides the zones, per cube type the zones use.
  struct TypeState {
    int index;
    bool repeat, fullScale, fixedOffset;
    std::vector<uint32_t> textureNames;
  };
  static bool readTypes(const std::vector<CubeZone>& zones, std::vector<TypeState>& types);

  std::unique_ptr<VBOSet> set;
  DeferredTextureOffsets offsets;
  std::vector<TypeState> types;
  int nbCubeTypes = 0;
  bool withShadows = false;
};
