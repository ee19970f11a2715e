/*
 * Puts a box content into a world in a fixed order: make sure the regions can exist, clear the
 * target box, match the types, then file zones and objects. The first step is the one that can
 * refuse, and it comes before anything is removed or added. matchCubeTypes only works out indices;
 * placeBoxContent appends the missing types, in the same order, before a zone uses them.
 */
#include "world/BoxPlacement.h"

#include "core/Fatal.h"
#include "world/BoxEditing.h"
#include "world/CubeGrid.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/ZoneCreation.h"

#include <algorithm>

namespace {

// Handed out as 64 bits, like the cell sums it divides, so a corner far out plus a size cannot
// overflow. It must be positive because it is a divisor.
int64_t regionCubesOf(const WorldIndexator& indexator) {
  const int64_t rc = cubesPerRegion(indexator.regionSize);
  CHECK(rc > 0);
  return rc;
}

// How many zones a box of cells (moved by `corner`) is filed as: one per
// region it reaches.
int piecesAtRegionBorders(const CellBox& cells, Int3 corner, int64_t rc) {
  int64_t pieces = 1;
  for (int a = 0; a < 3; ++a) {
    const int64_t lo = static_cast<int64_t>(corner[a]) + cells.lo[a];
    const int64_t hi = static_cast<int64_t>(corner[a]) + cells.hi[a];
    // `hi` is excluded, so the last cell is hi - 1. With 16 cubes per region, cells 10 .. 40 reach
    // regions 0 to 2, which is 3 pieces; 3 on one axis and 2 on another make 6.
    pieces *= floorDivide(hi - 1, rc) - floorDivide(lo, rc) + 1;
  }
  return static_cast<int>(pieces);
}

// The absolute region indices of the box and of every object; false when
// some lie beyond the world's bounds.
bool regionsOfBox(const WorldIndexator& indexator, const BoxContent& content, Int3 corner, Int3& first, Int3& last) {
  const int64_t rc = regionCubesOf(indexator);
  for (int a = 0; a < 3; ++a) {
    const int64_t lo = floorDivide(corner[a], rc);
    // A size of 0 can leave `last` below `first`. A well-formed content of that size has no zones
    // or objects, and for an empty content the caller does not use the two.
    const int64_t hi = floorDivide(static_cast<int64_t>(corner[a]) + content.size[a] - 1, rc);
    if (lo < -WorldIndexator::MAX_REGION_INDEX || hi > WorldIndexator::MAX_REGION_INDEX) return false;
    first[a] = static_cast<int>(lo);
    last[a] = static_cast<int>(hi);
  }
  const Float3 origin = cellToWorld(corner);
  for (const BoxContent::Object& object : content.objects) {
    // getPosIndex counts from the table's origin, so adding that origin makes the index absolute.
    // Objects are looked up one by one because the float sum may round across a region border;
    // placeBoxContent files them with the same sum.
    const Int3 region = indexator.getPosIndex(origin + object.offset) + indexator.tableRegionOrigin;
    for (int a = 0; a < 3; ++a) {
      if (region[a] < -WorldIndexator::MAX_REGION_INDEX || region[a] > WorldIndexator::MAX_REGION_INDEX) return false;
      first[a] = std::min(first[a], region[a]);
      last[a] = std::max(last[a], region[a]);
    }
  }
  return true;
}

// Grows the table at once for the box and every object: what follows
// cannot be refused then.
bool reserveRegions(WorldIndexator& indexator, const BoxContent& content, Int3 corner) {
  Int3 first, last;
  return regionsOfBox(indexator, content, corner, first, last) && indexator.reserveRegions(first, last);
}

}  // namespace

// A type that no zone uses keeps the index -1 and is not brought into the world. `nbReused` counts
// types of the content, so two that match the same world type count twice.
CubeTypeMatch matchCubeTypes(const BoxContent& content, const std::vector<CubeTypeDescription>& worldTypes) {
  CubeTypeMatch match;
  match.worldIndex.assign(content.types.size(), -1);
  std::vector<bool> used(content.types.size(), false);
  for (const BoxContent::Zone& zone : content.zones) {
    CHECK(zone.type >= 0 && static_cast<size_t>(zone.type) < content.types.size());
    used[static_cast<size_t>(zone.type)] = true;
  }
  for (size_t i = 0; i < content.types.size(); ++i) {
    if (!used[i]) continue;
    const CubeTypeDescription& type = content.types[i];
    const auto existing = std::find(worldTypes.begin(), worldTypes.end(), type);
    if (existing != worldTypes.end()) {
      match.worldIndex[i] = static_cast<int32_t>(existing - worldTypes.begin());
      match.nbReused += 1;
      continue;
    }
    // Types that are alike and new to the world share one appended entry.
    auto appended = std::find(match.toAppend.begin(), match.toAppend.end(), type);
    if (appended == match.toAppend.end()) appended = match.toAppend.insert(match.toAppend.end(), type);
    // The index the type will have once appended: in a world of 5 types, the second new one gets 5
    // + 1 = 6.
    match.worldIndex[i] =
        static_cast<int32_t>(worldTypes.size() + static_cast<size_t>(appended - match.toAppend.begin()));
  }
  return match;
}

BoxPlacement placeBoxContent(IndexedWorld& world, const BoxContent& content, Int3 corner) {
  CHECK(content.isWellFormed());
  BoxPlacement placement;
  WorldIndexator& indexator = world.getWorldIndexator();
  // Nothing to file: the box is only cleared, and the table need not grow.
  Int3 first, last;
  // A refusal returns here, with the box not yet cleared.
  if (content.isEmpty() ? !regionsOfBox(indexator, content, corner, first, last)
                        : !reserveRegions(indexator, content, corner))
    return placement;
  placement.placed = true;

  const CellBox box{corner, corner + content.size};
  // A flat box has no cells to clear, and removeInsideBox does not accept one.
  if (!box.isFlat()) {
    // Must come before the zones are created, or it would take the new ones away as well.
    const BoxRemoval removal = removeInsideBox(indexator, box);
    placement.nbZonesRemoved = removal.nbZones;
    placement.nbObjectsRemoved = removal.nbObjects;
  }

  CubeTypeManager& types = world.getCubeTypeManager();
  const CubeTypeMatch match = matchCubeTypes(content, describeCubeTypes(types));
  // Has to follow the order of `toAppend`, since the indices in `match` were reckoned from it.
  for (const CubeTypeDescription& type : match.toAppend)
    types.addCubeType(type.names, type.textureRepeat, type.textureFullScale, type.textureFixedOffset, type.collidable);
  placement.nbTypesReused = match.nbReused;
  placement.nbTypesAdded = static_cast<int>(match.toAppend.size());

  for (const BoxContent::Zone& zone : content.zones) {
    const bool filed = createZones(world, corner + zone.cells.lo, corner + zone.cells.hi,
                                   match.worldIndex[static_cast<size_t>(zone.type)]);
    // The regions were reserved above, so a refusal here would mean a broken assumption, and it
    // ends the program instead of leaving half a content placed.
    CHECK(filed);
    // Worked out from the cells, as createZones reports only whether it succeeded.
    placement.nbZones += piecesAtRegionBorders(zone.cells, corner, regionCubesOf(indexator));
  }
  const Float3 origin = cellToWorld(corner);
  for (const BoxContent::Object& object : content.objects) world.addCustomObject(origin + object.offset, object.id);
  placement.nbObjects = static_cast<int>(content.objects.size());
  return placement;
}
