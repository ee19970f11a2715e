#pragma once

#include "core/BasicVector.h"
#include "world/RegionWalk.h"

#include <cstdint>
#include <memory>

class WorldDisplay;
class WorldIndexator;
class WorldRegion;

// Which regions of one region pass open space may show from the eye: a
// region walk (RegionWalk) from the eye's region over the regions in range
// (and those between them and the eye), through the view volume. Regions
// around the near plane and the eye's region are open whatever their zones
// (the near plane may cut into an occluder, whose faces seen from inside are
// not drawn), and so are regions outside the table, empty ones and those
// whose sight is not known.
class RegionPassSight {
 public:
  // Null when the pass must draw every region in range the view volume may
  // show: the display gives no sight view, or the box to walk would be huge.
  // `rangeFrom` .. `rangeTo` are the table indices of the pass.
  static std::unique_ptr<RegionPassSight> walkFrom(const WorldIndexator& indexator, WorldDisplay& display,
                                                   Int3 rangeFrom, Int3 rangeTo);

  // Whether the region's geometry (built) may show a pixel: the walk
  // reached it, or its vertices reach out of its cube into a reached region
  // where they do not lie wholly inside cells filled by occluders.
  bool geometryMayShow(Int3 posIndex, const WorldRegion& region) const;

 private:
  RegionPassSight(const WorldIndexator& indexator, Int3 lo, Int3 hi);
  bool isOpened(Int3 posIndex) const;
  // Whether the part of a box inside the region lies in cells its occluders fill.
  bool boxInFilledCells(Int3 posIndex, Float3 min, Float3 max) const;
  Float3 cellMin(Int3 posIndex) const;

  const WorldIndexator& indexator;
  RegionWalk walk;
  // Table indices of the regions opened around the near plane.
  Int3 nearFrom, nearTo;
  Int3 eyeIndex;
  bool nearOpened = true;
};
