#pragma once

#include "core/BasicVector.h"
#include "gl/VBOSet.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"
#include "world/RegionGeometryAhead.h"
#include "world/RegionSight.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class StaticShadowCaster;
class WorldDisplay;
class WorldFileReader;
class WorldFileWriter;
class WorldIndexator;

class WorldRegion;

// Told before a region's zones or objects get an item appended, before its
// lists or shadow data change otherwise, and before a region is destroyed:
// the editor's undo history records its steps so. The indexator tells the
// regions of its table which observer listens (none unless a step is being
// recorded).
class WorldRegionObserver {
 public:
  virtual ~WorldRegionObserver() = default;
  virtual void aboutToAppend(const WorldRegion& region) = 0;
  virtual void aboutToChange(const WorldRegion& region) = 0;
  virtual void aboutToBeDestroyed(const WorldRegion& region) = 0;
};

// One cell of the world indexator's table: the zones and script objects
// filed in it and, between changes, the vertex buffers built from its zones.
// Its lists change only through its own operations or through an `Edit`:
// either way the observer of its table hears of the change before it
// happens, and the geometry is dropped and the object list generation
// moves on after it.
class WorldRegion {
 public:
  // The lists opened for changes in place. Opening tells the observer;
  // closing drops the region's geometry and moves the object list
  // generation on. Opened and closed on the main thread; between, workers
  // may change zones of their own (the shadow passes).
  class Edit {
   public:
    explicit Edit(WorldRegion& region);
    ~Edit();
    Edit(Edit&& other) noexcept;
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;
    Edit& operator=(Edit&&) = delete;

    std::vector<CubeZone>& zones() { return region->cubeZones; }
    std::vector<CustomObject>& objects() { return region->customObjects; }
    WorldRegion& target() { return *region; }

   private:
    WorldRegion* region;
  };

  // `table` is the indexator the region is filed in (null for a region of
  // its own, which nobody observes).
  explicit WorldRegion(const WorldIndexator* table = nullptr) : table(table) {}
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
  Edit edit() { return Edit(*this); }
  // The object with this serial, or null: the script's own object, whose
  // variables and position it changes while playing (no list changes).
  CustomObject* findCustomObject(uint64_t serial);
  // Drops the geometry, then computes the static shadows of every zone for
  // the light position, logging one "=" per zone. Zones too large to walk
  // keep their shadow data (one log line each).
  void computeShadows(const std::vector<CubeZone*>& occluders, Float3 light);
  // The same for the zones first .. last - 1, logging to `log`, without
  // dropping the geometry (buffers are freed on the thread that owns GL).
  // Only while an edit of the region is open.
  void computeZoneShadows(StaticShadowCaster& caster, Float3 light, size_t first, size_t last, std::ostream& log);

  void dropGeometry() {
    vboSet.reset();
    sight.reset();
    geometryAhead.reset();
  }
  // Collects the geometry before the first draw, which then only draws the
  // random texture offsets and uploads it (the same buffers and log as a
  // build then). False when there is geometry already or it cannot be
  // collected ahead (see RegionGeometryAhead::collect).
  bool buildAhead();
  bool hasGeometryAhead() const { return geometryAhead != nullptr; }
  void dropGeometryAhead() { geometryAhead.reset(); }
  bool isEmpty() const { return cubeZones.empty() && customObjects.empty(); }
  const std::vector<CubeZone>& zones() const { return cubeZones; }
  const std::vector<CustomObject>& objects() const { return customObjects; }

  // Appends the geometry of every zone of the list, in order; `literal`
  // forces the reference hidden-face test; with `deferred` the random
  // texture offsets are left to it.
  static void appendZonesGeometry(VBOSet& builder, const std::vector<CubeZone>& zones, bool literal,
                                  DeferredTextureOffsets* deferred = nullptr);

  std::unique_ptr<VBOSet> vboSet;
  // What open space does inside the region, made by the region pass with
  // the geometry (of the zones as they were then) and dropped with it.
  std::unique_ptr<RegionSight> sight;
  bool isNearCamera = false;

 private:
  WorldRegionObserver* observer() const;
  void aboutToAppend() const;
  void aboutToChange() const;
  // The end of a change: the geometry and the references into the object
  // lists are stale.
  void changed();

  const WorldIndexator* table;
  std::vector<CubeZone> cubeZones;
  std::vector<CustomObject> customObjects;
  int nbOpenEdits = 0;
  // Collected before the first draw; never alongside vboSet.
  std::unique_ptr<RegionGeometryAhead> geometryAhead;
};
