#pragma once

#include "core/BasicVector.h"
#include "gl/VBOSet.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"
#include "world/RegionSight.h"

#include <memory>
#include <ostream>
#include <vector>

class StaticShadowCaster;
class WorldDisplay;
class WorldFileReader;
class WorldFileWriter;

class WorldRegion;

// Told before a region's zones or objects get an item appended, before its
// lists or shadow data change otherwise, and before a region is destroyed:
// the editor's undo history records its steps so.
class WorldRegionObserver {
 public:
  virtual ~WorldRegionObserver() = default;
  virtual void aboutToAppend(const WorldRegion& region) = 0;
  virtual void aboutToChange(const WorldRegion& region) = 0;
  virtual void aboutToBeDestroyed(const WorldRegion& region) = 0;
};

// Null unless a step of the undo history is being recorded.
extern WorldRegionObserver* worldRegionObserver;

// Tells the observer that the region's zones are about to change in place.
// Called on the main thread only: the shadow passes call it for every region
// before their workers start.
void noteRegionChange(const WorldRegion& region);

// One cell of the world indexator's table: the zones and script objects
// filed in it and, between changes, the vertex buffers built from its zones.
class WorldRegion {
 public:
  WorldRegion() = default;
  ~WorldRegion();
  WorldRegion(const WorldRegion&) = delete;
  WorldRegion& operator=(const WorldRegion&) = delete;
  // Regions with at least this many zones build through the hidden-face
  // grid; smaller ones use the literal test (the same quads either way).
  static constexpr size_t GRID_THRESHOLD = 16;

  // One section of the world file: zones (objects false) or objects.
  void read(WorldFileReader& reader, bool objects);
  void write(WorldFileWriter& writer, bool objects) const;

  // Builds the geometry on the first draw; returns what was built then
  // ((0, 0) when drawing from existing buffers). The whole region: its
  // buffers in creation order, then its objects.
  VBOBuildResult draw(WorldDisplay& display);
  // The parts of draw, for a pass over many regions: the build (the
  // geometry of a region is built once, in the order regions are first
  // drawn, as building draws from the random sequence); whether the
  // buffers may be in view; the buffers of opaque textures or the others
  // with the vertex arrays enabled; the objects.
  VBOBuildResult build(WorldDisplay& display);
  bool geometryMayShow(WorldDisplay& display) const;
  // Of each buffer only the runs of vertices that may be in view.
  void drawBuffers(bool opaque, WorldDisplay& display) const;
  void drawObjects(WorldDisplay& display);
  void manage(std::vector<CustomObject>& movedObjects);

  void addCubeZone(const CubeZone& zone);
  void addCustomObject(const CustomObject& object);
  void clear();
  bool removeAt(Float3 point);
  bool removeNearest(Float3 point);
  bool containsPoint(Float3 point) const;
  bool intersectSegment(Float3 start, Float3 end, Float3& hit) const;
  void collectZones(std::vector<CubeZone*>& zones);
  // Drops the geometry, then computes the static shadows of every zone for
  // the light position, logging one "=" per zone. Zones too large to walk
  // keep their shadow data (one log line each).
  void computeShadows(const std::vector<CubeZone*>& occluders, Float3 light);
  // The same for the zones first .. last - 1, logging to `log`, without
  // dropping the geometry (buffers are freed on the thread that owns GL).
  void computeZoneShadows(StaticShadowCaster& caster, Float3 light, size_t first, size_t last, std::ostream& log);

  void dropGeometry() {
    vboSet.reset();
    sight.reset();
  }
  bool isEmpty() const { return cubeZones.empty() && customObjects.empty(); }

  // Appends the geometry of every zone of the list, in order; `literal`
  // forces the reference hidden-face test.
  static void appendZonesGeometry(VBOSet& builder, const std::vector<CubeZone>& zones, bool literal);

  std::unique_ptr<VBOSet> vboSet;
  // What open space does inside the region, made by the region pass with
  // the geometry (of the zones as they were then) and dropped with it.
  std::unique_ptr<RegionSight> sight;
  std::vector<CubeZone> cubeZones;
  std::vector<CustomObject> customObjects;
  bool isNearCamera = false;
};
