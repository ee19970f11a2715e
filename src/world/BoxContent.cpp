#include "world/BoxContent.h"

#include "core/Fatal.h"
#include "world/BoxEditing.h"
#include "world/CubeGrid.h"
#include "world/CubeTypeManager.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A rearrangement of the axes: new axis a takes old axis `from[a]`, run
// backwards when `reversed[a]`.
struct AxisMap {
  int from[3] = {0, 1, 2};
  bool reversed[3] = {false, false, false};
};

// An offset along a reversed axis of `cells` cells. An object belongs to
// the cell it lies in and keeps its place in that cell mirrored, except
// that one on the cell's minimum face stays on the minimum face of the
// cell it goes to (objects placed on the grid stay on the grid).
float reversedOffset(float offset, int cells) {
  const float cell = std::floor(offset / CUBE_EDGE);
  const float within = offset - cell * CUBE_EDGE;
  const float mirroredCell = static_cast<float>(cells - 1) - cell;
  return mirroredCell * CUBE_EDGE + (within == 0.f ? 0.f : CUBE_EDGE - within);
}

BoxContent remapped(const BoxContent& content, const AxisMap& map) {
  BoxContent out;
  out.types = content.types;
  for (int a = 0; a < 3; ++a) out.size[a] = content.size[map.from[a]];
  for (const BoxContent::Zone& zone : content.zones) {
    BoxContent::Zone moved;
    moved.type = zone.type;
    for (int a = 0; a < 3; ++a) {
      const int from = map.from[a];
      const int cells = content.size[from];
      moved.cells.lo[a] = map.reversed[a] ? cells - zone.cells.hi[from] : zone.cells.lo[from];
      moved.cells.hi[a] = map.reversed[a] ? cells - zone.cells.lo[from] : zone.cells.hi[from];
    }
    out.zones.push_back(moved);
  }
  for (const BoxContent::Object& object : content.objects) {
    BoxContent::Object moved;
    moved.id = object.id;
    for (int a = 0; a < 3; ++a) {
      const int from = map.from[a];
      moved.offset[a] = map.reversed[a] ? reversedOffset(object.offset[from], content.size[from]) : object.offset[from];
    }
    out.objects.push_back(moved);
  }
  return out;
}

}  // namespace

bool BoxContent::isWellFormed() const {
  for (int a = 0; a < 3; ++a)
    if (size[a] < 0) return false;
  for (const Zone& zone : zones) {
    if (zone.type < 0 || static_cast<size_t>(zone.type) >= types.size()) return false;
    for (int a = 0; a < 3; ++a)
      if (!(zone.cells.lo[a] >= 0 && zone.cells.lo[a] < zone.cells.hi[a] && zone.cells.hi[a] <= size[a])) return false;
  }
  for (const Object& object : objects)
    for (int a = 0; a < 3; ++a)
      if (!(object.offset[a] >= 0.f && object.offset[a] < static_cast<float>(size[a]) * CUBE_EDGE)) return false;
  return true;
}

BoxContent BoxContent::copyOf(const WorldIndexator& indexator, const CubeTypeManager& worldTypes, const CellBox& box) {
  CHECK(!box.isFlat());
  BoxContent content;
  content.size = box.size();
  // World type index -> index in the content's list.
  std::map<int32_t, int32_t> typeOf;
  const WorldBounds bounds{box.worldMin(), box.worldMax()};
  for (const auto& region : indexator.regions()) {
    if (region == nullptr) continue;
    for (const CubeZone& zone : region->zones()) {
      if (!worldTypes.isValidIndex(zone.cubeTypeIndex)) continue;
      const ZoneSplit split = splitZoneAtBox(zone, bounds);
      Zone part;
      if (!split.overlaps || !cellsOfPart(split.inside, box.lo, part.cells)) continue;
      auto known = typeOf.find(zone.cubeTypeIndex);
      if (known == typeOf.end()) {
        // Two world types alike are one type of the content.
        const CubeTypeDescription type = CubeTypeDescription::of(worldTypes.peekCubeType(zone.cubeTypeIndex));
        const auto alike = std::find(content.types.begin(), content.types.end(), type);
        const auto index = static_cast<int32_t>(alike - content.types.begin());
        if (alike == content.types.end()) content.types.push_back(type);
        known = typeOf.emplace(zone.cubeTypeIndex, index).first;
      }
      part.type = known->second;
      content.zones.push_back(part);
    }
    for (const CustomObject& object : region->objects())
      if (objectInsideBox(object, bounds)) content.objects.push_back(Object{object.position - bounds.min, object.id});
  }
  return content;
}

BoxContent BoxContent::turnedQuarter() const {
  AxisMap map;
  map.from[0] = 2;
  map.from[2] = 0;
  map.reversed[2] = true;
  return remapped(*this, map);
}

BoxContent BoxContent::mirrored(int axis) const {
  CHECK(axis >= 0 && axis < 3);
  AxisMap map;
  map.reversed[axis] = true;
  return remapped(*this, map);
}
