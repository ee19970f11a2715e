/*
 * Cuts zones along the faces of a box and rebuilds the zone lists of the regions concerned. The
 * geometry is worked out by splitZoneAtBox, which changes nothing; rewriteZones applies it to the
 * zones of each region and asks a function from its caller what becomes of the part inside.
 * Removing and retyping differ only in that function, and removal then takes the objects in a
 * second pass. A region is opened for editing only once something in it is known to change.
 */
#include "world/BoxEditing.h"

#include "core/Fatal.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

WorldBounds boundsOf(const CubeZone& zone) { return WorldBounds{zone.getMin(), zone.getMax()}; }

WorldBounds worldBoundsOf(const CellBox& box) { return WorldBounds{box.worldMin(), box.worldMax()}; }

// What an edit does with the part of a zone inside the box: nothing (the
// zone is left alone), take it away, or keep it with another type.
enum class PartFate { Untouched, Removed, Retyped };

// Rewrites the zones of every region that one of `fate`'s answers changes:
// the zones left alone keep their places, the new ones are appended (the
// undo history keeps the difference small so).
int rewriteZones(WorldIndexator& indexator, const WorldBounds& box,
                 const std::function<PartFate(const CubeZone&)>& fate, int32_t newType) {
  int parts = 0;
  for (const auto& owned : indexator.regions()) {
    if (owned == nullptr) continue;
    WorldRegion& region = *owned;
    // The new list is built beside the old one, which is being walked and stays as it is until the
    // end.
    std::vector<CubeZone> kept, added;
    bool changed = false;
    for (const CubeZone& zone : region.zones()) {
      const ZoneSplit split = splitZoneAtBox(zone, box);
      const PartFate what = split.overlaps ? fate(zone) : PartFate::Untouched;
      if (what == PartFate::Untouched) {
        kept.push_back(zone);
        continue;
      }
      changed = true;
      // Counts the zone once, however many pieces are left outside.
      ++parts;
      // The pieces outside keep the old type, also when the part inside gets a new one.
      for (const WorldBounds& outside : split.outside) added.push_back(zoneOfBounds(outside, zone.cubeTypeIndex));
      if (what == PartFate::Removed) continue;
      if (split.whollyInside) {
        // A copy carries over the data that zoneOfBounds would not, but takes a new identity, as
        // it replaces the old zone in the list.
        CubeZone retyped = zone;
        retyped.cubeTypeIndex = newType;
        retyped.identity = nextCubeZoneIdentity();
        added.push_back(retyped);
      } else {
        added.push_back(zoneOfBounds(split.inside, newType));
      }
    }
    if (!changed) continue;
    kept.insert(kept.end(), added.begin(), added.end());
    region.edit().zones() = std::move(kept);
  }
  return parts;
}

}  // namespace

ZoneSplit splitZoneAtBox(const CubeZone& zone, const WorldBounds& box) {
  ZoneSplit split;
  const WorldBounds z = boundsOf(zone);
  for (int a = 0; a < 3; ++a)
    if (!(z.max[a] > box.min[a] && z.min[a] < box.max[a])) return split;
  split.overlaps = true;
  split.whollyInside = true;
  for (int a = 0; a < 3; ++a) {
    split.inside.min[a] = std::max(z.min[a], box.min[a]);
    split.inside.max[a] = std::min(z.max[a], box.max[a]);
    split.whollyInside = split.whollyInside && z.min[a] >= box.min[a] && z.max[a] <= box.max[a];
  }
  // What remains of the zone on the axes not cut yet: the full zone on
  // them, the inside part on those already cut.
  WorldBounds rest = z;
  // Take a zone of 0 .. 10 on x and y and a box of 4 .. 6 on both that covers its z. The x step
  // cuts off 0 .. 4 and 6 .. 10 at full y, and the y step cuts off the same ranges within x 4 ..
  // 6. Areas 40 + 40 + 8 + 8 and the 4 inside make up the 100.
  for (int a = 0; a < 3; ++a) {
    if (z.min[a] < split.inside.min[a]) {
      WorldBounds below = rest;
      below.max[a] = split.inside.min[a];
      split.outside.push_back(below);
    }
    if (z.max[a] > split.inside.max[a]) {
      WorldBounds above = rest;
      above.min[a] = split.inside.max[a];
      split.outside.push_back(above);
    }
    // Narrowing `rest` to the inside range keeps the slabs of the later axes from overlapping
    // those already cut.
    rest.min[a] = split.inside.min[a];
    rest.max[a] = split.inside.max[a];
  }
  return split;
}

CubeZone zoneOfBounds(const WorldBounds& bounds, int32_t cubeTypeIndex) {
  const Float3 size = bounds.max - bounds.min;
  return CubeZone(bounds.min + size * 0.5f, size, cubeTypeIndex);
}

// A part from 2.4 to 3.6 edges becomes cells 2 .. 4. After false, `cells` may be partly written.
bool cellsOfPart(const WorldBounds& part, Int3 origin, CellBox& cells) {
  for (int a = 0; a < 3; ++a) {
    cells.lo[a] = nearestGridLine(part.min[a]) - origin[a];
    cells.hi[a] = nearestGridLine(part.max[a]) - origin[a];
    if (cells.lo[a] >= cells.hi[a]) return false;
  }
  return true;
}

// With the maximum excluded, an object on the face between two neighbouring boxes belongs to one
// of them, not both.
bool objectInsideBox(const CustomObject& object, const WorldBounds& box) {
  for (int a = 0; a < 3; ++a)
    if (!(object.position[a] >= box.min[a] && object.position[a] < box.max[a])) return false;
  return true;
}

BoxRemoval removeInsideBox(WorldIndexator& indexator, const CellBox& box) {
  CHECK(!box.isFlat());
  BoxRemoval removal;
  const WorldBounds bounds = worldBoundsOf(box);
  // The type 0 is never used here, since a removed part returns to the loop before `newType` is
  // read.
  removal.nbZones = rewriteZones(
      indexator, bounds, [](const CubeZone&) { return PartFate::Removed; }, 0);
  for (const auto& owned : indexator.regions()) {
    if (owned == nullptr) continue;
    WorldRegion& region = *owned;
    const auto inside = [&](const CustomObject& object) { return objectInsideBox(object, bounds); };
    // Counted before the erase, while the objects are still there, and without opening an edit on
    // a region that has none to lose.
    const auto count = std::count_if(region.objects().begin(), region.objects().end(), inside);
    if (count == 0) continue;
    // The edit is kept in a variable so that it outlives the reference to its list.
    WorldRegion::Edit edit = region.edit();
    auto& objects = edit.objects();
    objects.erase(std::remove_if(objects.begin(), objects.end(), inside), objects.end());
    removal.nbObjects += static_cast<int>(count);
  }
  return removal;
}

int replaceCubeTypeInBox(WorldIndexator& indexator, const CellBox& box, int32_t from, int32_t to) {
  CHECK(!box.isFlat());
  return rewriteZones(
      indexator, worldBoundsOf(box),
      [from](const CubeZone& zone) { return zone.cubeTypeIndex == from ? PartFate::Retyped : PartFate::Untouched; },
      to);
}
