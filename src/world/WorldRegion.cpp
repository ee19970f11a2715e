/*
 * Holds a region's zones and objects and turns the zones into vertex buffers when they are first
 * needed. Appends tell the table's observer, then finish in `changed`; removals run inside an
 * `Edit`, whose constructor gives the notice and whose destructor calls `changed`. That drops the
 * geometry, so the next `build` makes it anew from the current zones. `build` has to run before
 * the view test and the buffer drawing, since both use `vboSet`.
 */
#include "world/WorldRegion.h"

#include "core/Fatal.h"
#include "world/CubeTypeManager.h"
#include "world/LiteralHiddenFaceTest.h"
#include "render/WorldDisplay.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"
#include "world/ZoneGridHiddenFaceTest.h"

#include <cmath>
#include <iostream>

namespace {

// Exact comparison, except that a coordinate that was and stays NaN has not moved.
bool hasMoved(const Float3& before, const Float3& after) {
  for (int i = 0; i < 3; ++i) {
    // NaN never equals itself, so without the second test an object with a NaN coordinate would
    // count as moved in every `manage` call and be taken out of the region.
    bool same = before[i] == after[i] || (std::isnan(before[i]) && std::isnan(after[i]));
    if (!same) return true;
  }
  return false;
}

float distance(const Float3& a, const Float3& b) {
  const Float3 d = a - b;
  return std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
}

// Index of the nearest position; among equal distances the last one wins.
template <typename Item, typename Position>
size_t nearestIndex(const std::vector<Item>& items, Float3 point, Position position) {
  // The list must not be empty. Distances 5, 3, 3 give index 2, as `<=` lets a later tie win. A
  // NaN distance never replaces the best, and if the first one is NaN, index 0 stays.
  size_t best = 0;
  float bestDistance = distance(position(items[0]), point);
  for (size_t i = 1; i < items.size(); ++i) {
    float d = distance(position(items[i]), point);
    if (d <= bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

WorldRegion::Edit::Edit(WorldRegion& region_) : region(&region_) {
  region->aboutToChange();
  region->nbOpenEdits += 1;
}

// The source is left without a region, so its destructor does nothing and the one edit is closed
// once, by its new holder.
WorldRegion::Edit::Edit(Edit&& other) noexcept : region(other.region) { other.region = nullptr; }

// Closing drops the geometry even if nothing was changed through the edit.
WorldRegion::Edit::~Edit() {
  if (region == nullptr) return;
  region->nbOpenEdits -= 1;
  region->changed();
}

WorldRegionObserver* WorldRegion::observer() const { return table != nullptr ? table->regionObserver() : nullptr; }

void WorldRegion::aboutToAppend() const {
  if (WorldRegionObserver* o = observer()) o->aboutToAppend(*this);
}

void WorldRegion::aboutToChange() const {
  if (WorldRegionObserver* o = observer()) o->aboutToChange(*this);
}

void WorldRegion::changed() {
  dropGeometry();
  ++customObjectListGeneration;
}

WorldRegion::~WorldRegion() {
  if (WorldRegionObserver* o = observer()) o->aboutToBeDestroyed(*this);
  // With no objects there can be no references into the list to make stale, so the generation
  // stays.
  if (!customObjects.empty()) ++customObjectListGeneration;
}

void WorldRegion::read(WorldFileReader& reader, bool objects) {
  aboutToAppend();
  changed();
  const int64_t recordSize = objects ? CustomObject::RECORD_SIZE : CubeZone::MIN_RECORD_SIZE;
  const int32_t count = reader.readInt32();
  const int32_t extraLength = reader.readInt32();
  CHECK_MSG(count >= 0 && extraLength >= 0, "a region section has a negative count or extra length");
  // Checked in 64 bits before anything is reserved, so a corrupt count cannot ask for a huge list.
  // For zones this is only a lower bound, as their records vary in length.
  CHECK_MSG(static_cast<int64_t>(count) * recordSize + extraLength <= reader.remaining(),
            "a region section is longer than the rest of the world file");
  if (objects) {
    customObjects.reserve(customObjects.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* p = reader.take(CustomObject::RECORD_SIZE);
      CustomObject object;
      object.position = Float3(decodeFloat(p), decodeFloat(p + 4), decodeFloat(p + 8));
      object.id = decodeInt32(p + 12);
      customObjects.push_back(object);
    }
  } else {
    cubeZones.reserve(cubeZones.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      cubeZones.emplace_back();
      cubeZones.back().read(reader);
    }
  }
  reader.skip(extraLength);
}

void WorldRegion::write(WorldFileWriter& writer, bool objects) const {
  const size_t count = objects ? customObjects.size() : cubeZones.size();
  CHECK(count <= static_cast<size_t>(INT32_MAX));
  writer.writeInt32(static_cast<int32_t>(count));
  // The extra length `read` expects. It is always zero here, so extra bytes skipped on reading are
  // not kept when the world is written again.
  writer.writeInt32(0);
  if (objects) {
    for (const CustomObject& object : customObjects) {
      writer.writePoints(&object.position, 1);
      writer.writeInt32(object.id);
    }
  } else {
    for (const CubeZone& zone : cubeZones) zone.write(writer);
  }
}

void WorldRegion::appendZonesGeometry(VBOSet& builder, const std::vector<CubeZone>& zones, bool literal,
                                      DeferredTextureOffsets* deferred) {
  // 15 zones take the literal test, 16 the grid.
  if (literal || zones.size() < GRID_THRESHOLD) {
    LiteralHiddenFaceTest test(zones);
    for (const CubeZone& zone : zones) zone.buildGeometry(builder, test, deferred);
    return;
  }
  // The grid keeps pointers to the zones and tells a zone from itself by address, so the loop must
  // pass the elements of this same list, not copies.
  ZoneGridHiddenFaceTest test(zones);
  for (const CubeZone& zone : zones) zone.buildGeometry(builder, test, deferred);
}

VBOBuildResult WorldRegion::draw(WorldDisplay& display) {
  display.setLighting(false);
  const VBOBuildResult built = build(display);
  if (geometryMayShow(display)) vboSet->draw();
  drawObjects(display);
  return built;
}

VBOBuildResult WorldRegion::build(WorldDisplay& display) {
  if (vboSet != nullptr) return VBOBuildResult();
  if (geometryAhead != nullptr) {
    // `take` may give null; the geometry is then collected below as if nothing had been prepared.
    // Either way the prepared part is used up.
    vboSet = geometryAhead->take(cubeZones);
    geometryAhead.reset();
  }
  const bool collected = vboSet != nullptr;
  if (!collected) vboSet = std::make_unique<VBOSet>();
  display.loadViewMatrix();
  if (!collected) appendZonesGeometry(*vboSet, cubeZones, false);
  return vboSet->build();
}

bool WorldRegion::buildAhead() {
  // While an edit is open the zones may still change, so geometry collected now could be stale.
  if (vboSet != nullptr || geometryAhead != nullptr || cubeZones.empty() || nbOpenEdits > 0) return false;
  geometryAhead = RegionGeometryAhead::collect(cubeZones);
  return geometryAhead != nullptr;
}

// The bounds are those of the vertices, which may reach past the region.
bool WorldRegion::geometryMayShow(WorldDisplay& display) const {
  CHECK(vboSet != nullptr);
  const VBOBounds& bounds = vboSet->getBounds();
  // Bounds that are not finite cannot be tested against the view, so such geometry counts as
  // visible; without vertices there is nothing to show.
  return bounds.hasVertices && (!bounds.finite || display.mayShowBox(bounds.min, bounds.max));
}

// Needs a preceding `build`: `vboSet` is used without a check.
void WorldRegion::drawBuffers(bool opaque, WorldDisplay& display) const {
  vboSet->drawArrays(opaque, [&display](Float3 min, Float3 max) { return display.mayShowBox(min, max); });
}

void WorldRegion::drawObjects(WorldDisplay& display) {
  display.setLighting(true);
  if (customObjectHooks != nullptr)
    for (CustomObject& object : customObjects) customObjectHooks->draw(object);
  display.setLighting(false);
}

void WorldRegion::manage(std::vector<CustomObject>& movedObjects) {
  isNearCamera = true;
  // Keeps the textures of every type present near the camera.
  for (const CubeZone& zone : cubeZones)
    if (cubeTypeManager->isValidIndex(zone.cubeTypeIndex)) cubeTypeManager->getCubeType(zone.cubeTypeIndex);
  size_t i = 0;
  while (i < customObjects.size()) {
    const Float3 before = customObjects[i].position;
    if (customObjectHooks != nullptr) customObjectHooks->manage(customObjects[i]);
    if (!hasMoved(before, customObjects[i].position)) {
      ++i;
      continue;
    }
    // The copy goes to the caller before the erase. `i` stays, because the next object slides into
    // the gap: if B of A, B, C moves, C is then at index 1 and is looked at next.
    movedObjects.push_back(customObjects[i]);
    Edit edit(*this);
    edit.objects().erase(customObjects.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void WorldRegion::addCubeZone(const CubeZone& zone) {
  aboutToAppend();
  cubeZones.push_back(zone);
  changed();
}

void WorldRegion::addCustomObject(const CustomObject& object) {
  aboutToAppend();
  customObjects.push_back(object);
  changed();
}

void WorldRegion::clear() {
  Edit edit(*this);
  cubeZones.clear();
  customObjects.clear();
}

// Removes at most one item, looking through the zones before the objects, and only on an exact
// match of the coordinates. The edit is open before the search, so a miss also drops the geometry.
bool WorldRegion::removeAt(Float3 point) {
  Edit edit(*this);
  for (size_t i = 0; i < cubeZones.size(); ++i) {
    if (cubeZones[i].center == point) {
      cubeZones.erase(cubeZones.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  for (size_t i = 0; i < customObjects.size(); ++i) {
    if (customObjects[i].position == point) {
      customObjects.erase(customObjects.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

// Objects are considered only when there are no zones: a zone 50 units away goes before an object
// 1 unit away.
bool WorldRegion::removeNearest(Float3 point) {
  Edit edit(*this);
  if (!cubeZones.empty()) {
    size_t i = nearestIndex(cubeZones, point, [](const CubeZone& z) { return z.center; });
    cubeZones.erase(cubeZones.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  if (!customObjects.empty()) {
    size_t i = nearestIndex(customObjects, point, [](const CustomObject& o) { return o.position; });
    customObjects.erase(customObjects.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

bool WorldRegion::containsPoint(Float3 point) const {
  for (const CubeZone& zone : cubeZones)
    if (zone.containsPoint(point)) return true;
  return false;
}

// The first zone hit in list order ends the search, which need not be the one nearest to `start`.
bool WorldRegion::intersectSegment(Float3 start, Float3 end, Float3& hit) const {
  for (const CubeZone& zone : cubeZones)
    if (zone.intersectSegment(start, end, hit)) return true;
  return false;
}

// The pointer leads into the list itself, so it holds only until objects are added or removed.
CustomObject* WorldRegion::findCustomObject(uint64_t serial) {
  for (CustomObject& object : customObjects)
    if (object.serial == serial) return &object;
  return nullptr;
}

// Appends to `zones` without clearing it, so one list can gather several regions. The pointers go
// stale once this region's zone list grows or shrinks.
void WorldRegion::collectZones(std::vector<CubeZone*>& zones) {
  for (CubeZone& zone : cubeZones) zones.push_back(&zone);
}
