#include "editor/BoxClipboard.h"

#include "core/Fatal.h"
#include "world/BoxEditing.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "world/ZoneCreation.h"

#include <algorithm>

void BoxClipboard::copyFrom(const WorldIndexator& indexator, const CubeTypeManager& types, const CellBox& box) {
  CHECK(!box.isFlat());
  zones.clear();
  objects.clear();
  filled = true;
  size = box.size();
  anchor = box.lo;
  const WorldBounds bounds{box.worldMin(), box.worldMax()};
  for (const auto& region : indexator.regions()) {
    if (region == nullptr) continue;
    for (const CubeZone& zone : region->zones()) {
      if (zone.cubeTypeIndex < 0 || zone.cubeTypeIndex >= types.getNbCubeType()) continue;
      const ZoneSplit split = splitZoneAtBox(zone, bounds);
      Zone part;
      if (!split.overlaps || !cellsOfPart(split.inside, box.lo, part.cells)) continue;
      part.cubeTypeIndex = zone.cubeTypeIndex;
      part.cubeTypeIdentity = types.peekCubeType(zone.cubeTypeIndex).identity;
      zones.push_back(part);
    }
    for (const CustomObject& object : region->objects())
      if (objectInsideBox(object, bounds)) objects.push_back(Object{object.position - bounds.min, object.id});
  }
}

int BoxClipboard::firstMissingCubeType(const CubeTypeManager& types) const {
  int missing = -1;
  for (const Zone& zone : zones) {
    const int i = zone.cubeTypeIndex;
    const bool exists = i < types.getNbCubeType() && types.peekCubeType(i).identity == zone.cubeTypeIdentity;
    if (!exists && (missing < 0 || i < missing)) missing = i;
  }
  return missing;
}

bool BoxClipboard::pasteInto(IndexedWorld& world, Int3 corner) {
  CHECK(filled);
  // An empty box changes nothing, not even the table.
  if (zones.empty() && objects.empty()) {
    anchor = corner;
    return true;
  }
  WorldIndexator& indexator = world.getWorldIndexator();
  const int64_t rc = cubesPerRegion(indexator.regionSize);
  CHECK(rc > 0);
  // The regions of the whole box and of every object, grown at once: what
  // follows cannot be refused then.
  Int3 first, last;
  for (int a = 0; a < 3; ++a) {
    const int64_t lo = floorDivide(corner[a], rc);
    const int64_t hi = floorDivide(static_cast<int64_t>(corner[a]) + size[a] - 1, rc);
    if (lo < -WorldIndexator::MAX_REGION_INDEX || hi > WorldIndexator::MAX_REGION_INDEX) return false;
    first[a] = static_cast<int>(lo);
    last[a] = static_cast<int>(hi);
  }
  const Float3 origin = cellToWorld(corner);
  for (const Object& object : objects) {
    const Int3 region = indexator.getPosIndex(origin + object.offset) + indexator.tableRegionOrigin;
    for (int a = 0; a < 3; ++a) {
      if (region[a] < -WorldIndexator::MAX_REGION_INDEX || region[a] > WorldIndexator::MAX_REGION_INDEX) return false;
      first[a] = std::min(first[a], region[a]);
      last[a] = std::max(last[a], region[a]);
    }
  }
  if (!indexator.reserveRegions(first, last)) return false;
  for (const Zone& zone : zones) {
    const bool filed = createZones(world, corner + zone.cells.lo, corner + zone.cells.hi, zone.cubeTypeIndex);
    CHECK(filed);
  }
  for (const Object& object : objects) world.addCustomObject(origin + object.offset, object.id);
  anchor = corner;
  return true;
}

Int3 BoxClipboard::nextCorner(Int3 step) const {
  Int3 corner = anchor;
  for (int a = 0; a < 3; ++a) corner[a] += step[a] * size[a];
  return corner;
}
