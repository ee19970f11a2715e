#pragma once

#include "core/BasicVector.h"
#include "core/WorkerPool.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"
#include "world/WorldRegion.h"
#include "world/ZoneRayPick.h"
#include "render/WorldDisplay.h"

#include <cstdint>
#include <memory>
#include <vector>

class WorldFileReader;
class WorldFileWriter;
class WorldRegion;
class WorldRegionObserver;

// Divides world space into cubic regions and keeps a dense table of them
// over a box of region indices that grows as content is filed. Runs the
// per-frame management and drawing of the regions around the camera,
// answers point queries and reads and writes the region part of the world
// file.
class WorldIndexator {
 public:
  // The table never holds more regions than this, unless a tool with a
  // smaller memory budget lowers the limit (the fuzz targets do).
  static constexpr int64_t MAX_TABLE_CELLS = int64_t(1) << 20;
  static void setMaxTableCells(int64_t cells);
  static int64_t maxTableCells();
  // Region indices stay within +-this on every axis; content farther out is refused.
  static constexpr int MAX_REGION_INDEX = 1 << 20;

  // A null display means the window's, which needs the device manager.
  explicit WorldIndexator(float regionSize, std::unique_ptr<WorldDisplay> display = nullptr);
  ~WorldIndexator();
  WorldIndexator(const WorldIndexator&) = delete;
  WorldIndexator& operator=(const WorldIndexator&) = delete;

  // Table index of a position; may be invalid. Never converts a non-finite
  // or huge quotient: such positions get an index far outside any table.
  Int3 getPosIndex(Float3 position) const;
  bool isValidIndex(Int3 posIndex) const;
  // The region of a valid index, created when the cell has none yet.
  WorldRegion* getRegion(Int3 posIndex);
  // The region of a valid index, or null while the cell never held content.
  WorldRegion* findRegion(Int3 posIndex) const;

  void allocateTable();
  void freeTable();
  void resetTable();
  // Grows the table to contain an absolute index; returns the shift that
  // callers subtract from table indices computed before.
  Int3 extendTableTo(Int3 absoluteIndex);
  Int3 resizeTable(Int3 modMin, Int3 modMax);
  void compactTable();

  // The table index of the region that receives a box; may grow the table.
  // False when the box straddles a region border or lies out of bounds.
  bool findRegionFor(Float3 center, Float3 size, Int3& posIndex);
  // Grows the table at once to hold the box of absolute region indices
  // (what filing content there one region after another would give); false,
  // with nothing changed, when the box lies out of bounds or would make the
  // table too large.
  bool reserveRegions(Int3 firstAbsolute, Int3 lastAbsolute);
  bool addCubeZone(const CubeZone& zone);
  bool addCustomObject(const CustomObject& object);
  bool removeAt(Float3 point);
  bool removeNearest(Float3 point);
  void clearRegionAt(Float3 point);
  void dropAllGeometry();

  void manage();
  void draw(bool editorMode);
  // After a region pass that built no region, while the camera moves: the
  // geometry of one region of the next ring around the camera's region
  // (those just outside the radius) that enters the radius next if the
  // camera goes on moving so, the one nearest the direction of motion first,
  // is collected before it enters, so the pass that first draws it has
  // little left to do. What is drawn and logged stays the same; at most the
  // ring holds such geometry.
  void buildAhead();

  // Static shadows of the whole table, or of the region holding the point
  // (nothing when it lies outside the table), on `shadowThreads` workers;
  // the results and the log do not depend on their number.
  void computeShadowsAll();
  void computeShadowsAt(Float3 point);
  // The zones that can cast shadows into the column of regions (x, z): its
  // own, and those of the columns at x - 1 and at z - 1 (the light comes
  // from -x, +y and -z), layer by layer.
  std::vector<CubeZone*> collectOccluders(int x, int z) const;
  // The light of a region's shadows, far above it towards -x and -z.
  Float3 regionLightPosition(Int3 posIndex) const;

  bool containsPoint(Float3 point) const;
  // The object with this serial in any region, or null.
  CustomObject* findCustomObject(uint64_t serial);
  bool intersectSegment(Float3 start, Float3 end, Float3& hit) const;
  // The nearest zone face the ray meets in the regions around the camera
  // (those the region pass draws).
  std::optional<ZoneFaceHit> pickZoneFace(const PickRay& ray) const;

  void saveRegions(WorldFileWriter& writer) const;
  // Run right after resetTable.
  void loadRegions(WorldFileReader& reader);

  WorldDisplay& getDisplay() { return *display; }
  // The regions hear of their changes through this one observer (the undo
  // history while it records a step), null when nobody listens.
  void setRegionObserver(WorldRegionObserver* listener) { observer = listener; }
  WorldRegionObserver* regionObserver() const { return observer; }
  // The table's cells, in storage order; changes go through the regions.
  const std::vector<std::unique_ptr<WorldRegion>>& regions() const { return tableRegions; }
  int64_t getNbCells() const;

  float regionSize;
  Int3 tableRegionOrigin{-1, -1, -1};
  Int3 tableRegionSize{2, 2, 2};
  float visibleDistance = 0.f;
  // Test switch CUBEWORLD_NO_BUILD_AHEAD=1 (read when the indexator is made)
  // clears it: every region is built when it is first drawn.
  bool buildsAhead = true;
  // Regions whose geometry was collected ahead, since the start.
  int64_t nbRegionsBuiltAhead = 0;
  // Workers of the shadow passes: the machine's threads unless told.
  int shadowThreads = WorkerPool::threadsForMachine();
  // The region table as the last world file read stored it (the loaded
  // table also covers the regions it held before).
  Int3 fileTableOrigin{0, 0, 0};
  Int3 fileTableSize{0, 0, 0};

 private:
  // Cell (x, y, z) is element x + (y + z * sizeY) * sizeX. A cell gets its
  // region when content is first filed there; until then it is null and
  // stands for an empty region (a small file may ask for a large table).
  std::vector<std::unique_ptr<WorldRegion>> tableRegions;
  WorldRegionObserver* observer = nullptr;

  size_t cellOf(Int3 posIndex) const;
  // Every region of the table opened for a change in place.
  std::vector<WorldRegion::Edit> editAllRegions();
  int regionIndexOf(float coordinate) const;
  int regionRadius() const;
  // Cells of the table once grown to contain the absolute index.
  int64_t cellsIfExtendedTo(Int3 absoluteIndex) const;
  bool containsAbsolute(Int3 absoluteIndex) const;
  // The region holding the point, or null outside the table or in a cell
  // that never held content.
  WorldRegion* regionContaining(Float3 point) const;
  // True when a point within 0.01 of the corner on every axis has the index.
  bool nearbyPointHasIndex(Float3 corner, Int3 posIndex) const;
  // The region pass, in the table's order: what is missing is built, the
  // opaque buffers are drawn in one run of GL state (or, `plain`, the test
  // switch, each with its own state), then the other buffers and the
  // objects region by region.
  void drawRegionPass(bool plain);
  // A region of the pass with something to draw: its buffers when the view
  // volume may show them and open space may show them from the eye.
  struct PassRegion {
    WorldRegion* region;
    Int3 posIndex;
    bool inView;
    bool seen;
  };
  // The sight of a region built without one, of its zones and the display's
  // pictures (WorldIndexatorSight.cpp).
  void makeRegionSight(Int3 posIndex, WorldRegion& region);
  // Clears `seen` of the regions of the pass that open space cannot show
  // from the eye.
  void hideUnseenRegions(std::vector<PassRegion>& pass) const;
  // Table indices of the regions within the radius of the camera's region,
  // clamped to the table (from > to on an axis when none is).
  void nearRange(Int3& from, Int3& to) const;
  // Geometry collected ahead is kept only in the ring around the camera's
  // region (farther ones drop it, unlogged).
  void dropGeometryAheadOutsideRing();
  // The regions of the ring that may be built ahead and enter the radius
  // next with the motion, nearest its direction first (table order among
  // equals).
  std::vector<WorldRegion*> regionsAhead(Float3 motion) const;
  int regionsBuiltByLastPass = 0;
  Float3 lastCameraPosition;
  bool hasLastCameraPosition = false;
  Float3 regionCentre(Int3 posIndex) const;
  // Calls f(posIndex) for every valid index within the radius of the
  // camera's region, x outer, z inner.
  template <typename Visit>
  void forEachNearIndex(Visit visit) const;

  std::unique_ptr<WorldDisplay> display;
};

// Process-wide; owned by the indexed world.
extern WorldIndexator* worldIndexator;
