/*
 * Files zones and objects by position into cubic regions, held in a dense table that grows when
 * content lands outside it. A position becomes an absolute region index, and subtracting
 * tableRegionOrigin gives the table index, so a resize that moves the origin makes earlier table
 * indices stale while the regions keep their addresses. In a frame, manage refiles objects that
 * moved and drops geometry away from the camera, and draw builds and draws the near regions, then
 * may prepare one region ahead of the camera. Saving and loading walk the cells in the same order,
 * x outermost and z innermost, and both depend on it.
 */
#include "world/WorldIndexator.h"

#include "core/Clock.h"
#include "core/Fatal.h"
#include "gl/DeviceManager.h"
#include "render/GLWorldDisplay.h"
#include "render/WorldDisplay.h"
#include "world/WorldFileReader.h"
#include "world/RegionGeometryAhead.h"
#include "world/WorldFileWriter.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

WorldIndexator* worldIndexator = nullptr;

namespace {
int64_t tableCellLimit = WorldIndexator::MAX_TABLE_CELLS;
}  // namespace

void WorldIndexator::setMaxTableCells(int64_t cells) {
  // The floor of 8 leaves room for the 2 x 2 x 2 table that the constructor and resetTable
  // allocate; a lower limit would make allocateTable fail its size check.
  tableCellLimit = std::max<int64_t>(8, std::min(cells, MAX_TABLE_CELLS));
}

int64_t WorldIndexator::maxTableCells() { return tableCellLimit; }

namespace {

// Far outside any table, yet safe to subtract an origin from.
constexpr float INDEX_LIMIT = 1073741824.f;  // 2^30

// Redraws the progress bar after a region when the last redraw (or the
// start) is more than the interval ago.
class ProgressPacer {
 public:
  // The clock starts at construction, so work shorter than the interval never redraws the bar.
  ProgressPacer(WorldDisplay& display_, bool loading_, int64_t total_)
      : display(display_), loading(loading_), total(total_), last(monotonicMicroseconds()) {}
  void regionDone(int64_t n) {
    if (monotonicMicroseconds() - last <= PROGRESS_REDRAW_INTERVAL) return;
    display.showProgress(loading, n, total);
    last = monotonicMicroseconds();
  }

 private:
  WorldDisplay& display;
  bool loading;
  int64_t total;
  int64_t last;
};

// Written for the cells that never held content.
const WorldRegion emptyRegion;

Int3 componentMin(Int3 a, Int3 b) {
  return Int3(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
}

Int3 componentMax(Int3 a, Int3 b) {
  return Int3(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
}

// Both corners belong to the box, hence the + 1: from (-1, -1, -1) to (0, 0, 0) gives 2 * 2 * 2 =
// 8 cells.
int64_t boxCells(Int3 min, Int3 max) {
  int64_t cells = 1;
  for (int a = 0; a < 3; ++a) cells *= static_cast<int64_t>(max[a]) - min[a] + 1;
  return cells;
}

}  // namespace

// The table is allocated last, from the header's default origin and size: 8 cells that meet at the
// world's origin, all still null.
WorldIndexator::WorldIndexator(float regionSize_, std::unique_ptr<WorldDisplay> display_)
    : regionSize(regionSize_),
      buildsAhead(std::getenv("CUBEWORLD_NO_BUILD_AHEAD") == nullptr),
      display(std::move(display_)) {
  if (display == nullptr) {
    CHECK_AS(deviceManager != nullptr, "deviceManager");
    display = std::make_unique<GLWorldDisplay>();
  }
  allocateTable();
}

WorldIndexator::~WorldIndexator() { freeTable(); }

int64_t WorldIndexator::getNbCells() const {
  return static_cast<int64_t>(tableRegionSize.x()) * tableRegionSize.y() * tableRegionSize.z();
}

// Rounds down rather than towards zero, so the regions on both sides of 0 stay distinct: with
// regions of 10, -0.5 gives -1 and 0.5 gives 0.
int WorldIndexator::regionIndexOf(float coordinate) const {
  float index = std::floor(coordinate / regionSize);
  // The negated comparison also catches NaN, for which a plain `index < -INDEX_LIMIT` would be
  // false and let it reach the conversion to int.
  if (!(index >= -INDEX_LIMIT)) return -static_cast<int>(INDEX_LIMIT);
  if (index > INDEX_LIMIT) return static_cast<int>(INDEX_LIMIT);
  return static_cast<int>(index);
}

Int3 WorldIndexator::getPosIndex(Float3 position) const {
  return Int3(regionIndexOf(position.x()), regionIndexOf(position.y()), regionIndexOf(position.z())) -
         tableRegionOrigin;
}

bool WorldIndexator::isValidIndex(Int3 posIndex) const {
  return posIndex >= Int3(0, 0, 0) && posIndex < tableRegionSize;
}

// In a 2 x 2 x 2 table, (1, 0, 1) is element 1 + (0 + 1 * 2) * 2 = 5. The result depends on the
// current tableRegionSize, so it cannot address cells laid out for a former size.
size_t WorldIndexator::cellOf(Int3 p) const {
  return static_cast<size_t>(p.x()) +
         (static_cast<size_t>(p.y()) + static_cast<size_t>(p.z()) * static_cast<size_t>(tableRegionSize.y())) *
             static_cast<size_t>(tableRegionSize.x());
}

// An index outside the table fails the check instead of giving null, so callers with an arbitrary
// position test isValidIndex first, as regionContaining does.
WorldRegion* WorldIndexator::findRegion(Int3 posIndex) const {
  CHECK_AS(isValidIndex(posIndex), "posIndex >= Int3(0,0,0) && posIndex < tableRegionSize");
  const size_t cell = cellOf(posIndex);
  CHECK(cell < tableRegions.size());
  return tableRegions[cell].get();
}

// The returned pointer outlives a growth of the table, because resizeTable moves the owning
// pointers and not the regions; the index passed in may not.
WorldRegion* WorldIndexator::getRegion(Int3 posIndex) {
  WorldRegion* wr = findRegion(posIndex);
  if (wr != nullptr) return wr;
  std::unique_ptr<WorldRegion>& cell = tableRegions[cellOf(posIndex)];
  cell = std::make_unique<WorldRegion>(this);
  return cell.get();
}

// Sizes the table from tableRegionSize, which must be set beforehand. Regions still in the vector
// are destroyed, so resizeTable moves them out before it calls this.
void WorldIndexator::allocateTable() {
  const int64_t cells = getNbCells();
  CHECK_MSG(tableRegionSize > Int3(0, 0, 0) && cells <= maxTableCells(), "the region table is too large");
  tableRegions.clear();
  tableRegions.resize(static_cast<size_t>(cells));
  CHECK_AS(!tableRegions.empty(), "tableRegions != NULL");
}

// Destroys the regions one by one, so that the progress bar can advance between them.
void WorldIndexator::freeTable() {
  // Already freed (the table is allocated again by resetTable).
  if (tableRegions.empty()) return;
  // The loop walks the table with the size it was allocated for, so tableRegionSize may change
  // only after this method has run.
  const Int3 s = tableRegionSize;
  ProgressPacer progress(*display, false, getNbCells());
  int64_t n = 0;
  for (int i = 0; i < s.x(); ++i)
    for (int j = 0; j < s.y(); ++j)
      for (int k = 0; k < s.z(); ++k, ++n) {
        std::unique_ptr<WorldRegion>& region = tableRegions[cellOf(Int3(i, j, k))];
        // A cell that never held content takes no time to free.
        if (region == nullptr) continue;
        region.reset();
        progress.regionDone(n);
      }
  // An empty vector is what marks the table as freed for the test at the top; clear alone would
  // keep the cells' memory allocated.
  tableRegions.clear();
  tableRegions.shrink_to_fit();
}

// The old table has to be freed before the size is overwritten, since freeTable finds its cells
// through that size. The new one covers absolute indices -1 and 0 on each axis.
void WorldIndexator::resetTable() {
  freeTable();
  tableRegionSize = Int3(2, 2, 2);
  tableRegionOrigin = Int3(-1, -1, -1);
  allocateTable();
}

bool WorldIndexator::containsAbsolute(Int3 a) const { return isValidIndex(a - tableRegionOrigin); }

// Computes the result of a growth without doing it, so that callers can refuse one that is too
// large. A table over -1..0 extended to (3, 0, 0) would have 5 * 2 * 2 = 20 cells.
int64_t WorldIndexator::cellsIfExtendedTo(Int3 a) const {
  const Int3 last = tableRegionOrigin + tableRegionSize - Int3(1, 1, 1);
  return boxCells(componentMin(tableRegionOrigin, a), componentMax(last, a));
}

// With origin -1 and size 2 on each axis, a = (3, 0, -4) gives rel = (4, 1, -3), modMax = (3, 0,
// 0) and modMin = (0, 0, -3). The table becomes 5 x 2 x 5 with origin (-1, -1, -4), and what was
// table index (0, 0, 0) is now (0, 0, 3), which is the old index minus the returned shift.
Int3 WorldIndexator::extendTableTo(Int3 a) {
  const Int3 rel = a - tableRegionOrigin;
  Int3 modMin, modMax;
  for (int i = 0; i < 3; ++i) {
    modMax[i] = rel[i] < tableRegionSize[i] ? 0 : rel[i] - tableRegionSize[i] + 1;
    modMin[i] = rel[i] < 0 ? rel[i] : 0;
  }
  CHECK(modMin <= Int3(0, 0, 0));
  resizeTable(modMin, modMax);
  return modMin;
}

// modMin moves the low corner and modMax the high one, so a negative modMin or a positive modMax
// grows the table and the opposite signs shrink it.
Int3 WorldIndexator::resizeTable(Int3 modMin, Int3 modMax) {
  const Int3 oldSize = tableRegionSize;
  const Int3 oldOrigin = tableRegionOrigin;
  // The regions must leave the table here, because allocateTable clears it.
  std::vector<std::unique_ptr<WorldRegion>> oldRegions = std::move(tableRegions);
  tableRegionSize = oldSize - modMin + modMax;
  tableRegionOrigin = oldOrigin + modMin;
  allocateTable();
  for (int i = 0; i < oldSize.x(); ++i)
    for (int j = 0; j < oldSize.y(); ++j)
      for (int k = 0; k < oldSize.z(); ++k) {
        const Int3 newIndex = Int3(i, j, k) - modMin;
        // A region that falls outside the new box stays in oldRegions and is destroyed with it on
        // return.
        if (!isValidIndex(newIndex)) continue;
        // The element is computed by hand with the old size; cellOf already uses the new one and
        // would pick the wrong cell.
        std::unique_ptr<WorldRegion>& wr =
            oldRegions[static_cast<size_t>(i) +
                       (static_cast<size_t>(j) + static_cast<size_t>(k) * static_cast<size_t>(oldSize.y())) *
                           static_cast<size_t>(oldSize.x())];
        if (wr == nullptr) continue;
        // This also happens when modMin is zero and the region keeps its table index.
        wr->dropGeometry();
        tableRegions[cellOf(newIndex)] = std::move(wr);
      }
  return modMin;
}

// Shrinks the table to the smallest box that holds both the regions with content and the initial
// box over -1..0. The search starts from that initial box, so a table without content still ends
// with 8 cells.
void WorldIndexator::compactTable() {
  Int3 min(-1, -1, -1);
  Int3 max(0, 0, 0);
  const Int3 s = tableRegionSize;
  for (int i = 0; i < s.x(); ++i)
    for (int j = 0; j < s.y(); ++j)
      for (int k = 0; k < s.z(); ++k) {
        const WorldRegion* region = tableRegions[cellOf(Int3(i, j, k))].get();
        if (region == nullptr || region->isEmpty()) continue;
        const Int3 a = tableRegionOrigin + Int3(i, j, k);
        min = componentMin(min, a);
        max = componentMax(max, a);
      }
  // For a table over -4..3 with content from -2 to 1 on an axis, the low corner moves by -2 + 4 =
  // 2 and the high one by 1 + 4 - 8 + 1 = -2, which leaves size 8 - 2 - 2 = 4 and origin -2.
  resizeTable(min - tableRegionOrigin, max - tableRegionOrigin - tableRegionSize + Int3(1, 1, 1));
}

// The 27 points around the corner, every component moved by -0.01, 0 or
// +0.01 (x outer, z inner).
bool WorldIndexator::nearbyPointHasIndex(Float3 corner, Int3 posIndex) const {
  // The tolerance is in world units and does not scale with regionSize.
  const float offsets[3] = {-0.01f, 0.f, 0.01f};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      for (int z = 0; z < 3; ++z)
        if (getPosIndex(corner + Float3(offsets[x], offsets[y], offsets[z])) == posIndex) return true;
  return false;
}

// With regions of 10, a span from 0 to 10 ends on a border, but 9.99 is still in region 0, so the
// box goes there. A span from 9.995 to 12 starts just below the border and goes to region 1. One
// from 5 to 15 matches neither test and is refused. posIndex is written only on success.
bool WorldIndexator::findRegionFor(Float3 c, Float3 s, Int3& posIndex) {
  const Float3 lo = c - s * 0.5f;
  const Float3 hi = c + s * 0.5f;
  // Non-finite or far-away boxes are refused before any conversion to int.
  const float limit = static_cast<float>(MAX_REGION_INDEX) * regionSize;
  for (int a = 0; a < 3; ++a)
    if (!(std::fabs(lo[a]) <= limit && std::fabs(hi[a]) <= limit)) return false;

  const Int3 L = getPosIndex(lo);
  const Int3 H = getPosIndex(hi);
  Int3 result;
  if (L == H || s == Float3(0.f, 0.f, 0.f)) result = L;
  // A box whose high faces lie on a border belongs to the region below it.
  else if (nearbyPointHasIndex(hi, L))
    result = L;
  // A box whose low faces lie just below a border belongs to the region above.
  else if (nearbyPointHasIndex(lo, H))
    result = H;
  else
    return false;

  if (!isValidIndex(result)) {
    // From here on the table may change shape, so the absolute index serves for the size test and
    // the growth. The test comes first because allocateTable treats a table over the limit as a
    // fatal error, while here it is a plain refusal.
    const Int3 absolute = result + tableRegionOrigin;
    if (cellsIfExtendedTo(absolute) > maxTableCells()) return false;
    // A result of -1 on an axis makes the table grow by one cell at its low end; the shift of -1
    // is subtracted and the index becomes 0.
    result -= extendTableTo(absolute);
  }
  posIndex = result;
  return true;
}

bool WorldIndexator::reserveRegions(Int3 first, Int3 last) {
  for (int a = 0; a < 3; ++a)
    if (first[a] < -MAX_REGION_INDEX || last[a] > MAX_REGION_INDEX || first[a] > last[a]) return false;
  // The size of the final table is checked once for both corners before either growth, so a
  // refusal leaves the table untouched. Two corners are enough since the table is itself a box.
  const Int3 tableLast = tableRegionOrigin + tableRegionSize - Int3(1, 1, 1);
  if (boxCells(componentMin(tableRegionOrigin, first), componentMax(tableLast, last)) > maxTableCells()) return false;
  if (!containsAbsolute(first)) extendTableTo(first);
  if (!containsAbsolute(last)) extendTableTo(last);
  return true;
}

// findRegionFor may resize the table, but the index it hands out is already corrected for that and
// can go straight to getRegion.
bool WorldIndexator::addCubeZone(const CubeZone& zone) {
  Int3 posIndex;
  if (!findRegionFor(zone.center, zone.size, posIndex)) return false;
  getRegion(posIndex)->addCubeZone(zone);
  return true;
}

// An object is filed by its position alone, as a box of size zero, so it cannot straddle a border
// whatever its extent.
bool WorldIndexator::addCustomObject(const CustomObject& object) {
  Int3 posIndex;
  if (!findRegionFor(object.position, Float3(0.f, 0.f, 0.f), posIndex)) return false;
  getRegion(posIndex)->addCustomObject(object);
  return true;
}

// Unlike the filing methods, this neither grows the table nor creates a region, so queries and
// removals leave its shape alone.
WorldRegion* WorldIndexator::regionContaining(Float3 point) const {
  const Int3 posIndex = getPosIndex(point);
  return isValidIndex(posIndex) ? findRegion(posIndex) : nullptr;
}

bool WorldIndexator::removeAt(Float3 point) {
  WorldRegion* region = regionContaining(point);
  return region != nullptr && region->removeAt(point);
}

bool WorldIndexator::removeNearest(Float3 point) {
  WorldRegion* region = regionContaining(point);
  return region != nullptr && region->removeNearest(point);
}

void WorldIndexator::clearRegionAt(Float3 point) {
  WorldRegion* region = regionContaining(point);
  if (region != nullptr) region->clear();
}

void WorldIndexator::dropAllGeometry() {
  for (auto& region : tableRegions)
    if (region != nullptr) region->dropGeometry();
}

// The fraction is cut off: a distance of 25 with regions of 10 gives a radius of 2. NaN and huge
// quotients are handled before the conversion to int.
int WorldIndexator::regionRadius() const {
  const float r = visibleDistance / regionSize;
  if (std::isnan(r)) return 0;
  if (r >= INDEX_LIMIT) return static_cast<int>(INDEX_LIMIT);
  if (r <= -INDEX_LIMIT) return -static_cast<int>(INDEX_LIMIT);
  return static_cast<int>(r);
}

// The sums are made in 64 bits because a far camera index and a large radius may together exceed
// an int. With 5 cells, camera index 1 and radius 2, the range is 0..3; with camera index 20 it is
// 18..4, which loops skip.
void WorldIndexator::nearRange(Int3& from, Int3& to) const {
  const Int3 c = getPosIndex(display->getCameraPosition());
  const int64_t r = regionRadius();
  for (int a = 0; a < 3; ++a) {
    from[a] = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(c[a]) - r));
    to[a] = static_cast<int>(std::min<int64_t>(tableRegionSize[a] - 1, static_cast<int64_t>(c[a]) + r));
  }
}

// Only indices inside the table are visited, whatever the radius.
template <typename Visit>
void WorldIndexator::forEachNearIndex(Visit visit) const {
  // The range is computed once, so a visitor must not resize the table during the walk.
  Int3 from, to;
  nearRange(from, to);
  for (int x = from[0]; x <= to[0]; ++x)
    for (int y = from[1]; y <= to[1]; ++y)
      for (int z = from[2]; z <= to[2]; ++z) visit(Int3(x, y, z));
}

void WorldIndexator::manage() {
  // Objects that change region are gathered first and filed after the walk, because filing one may
  // grow the table and shift the indices being visited.
  std::vector<CustomObject> movedObjects;
  forEachNearIndex([&](Int3 p) {
    if (WorldRegion* region = findRegion(p)) region->manage(movedObjects);
  });

  for (const CustomObject& object : movedObjects) {
    Int3 posIndex;
    bool isOk = findRegionFor(object.position, Float3(0.f, 0.f, 0.f), posIndex);
    // An object that moved to a place no region can take, such as one out of bounds, fails this
    // check.
    CHECK(isOk);
    getRegion(posIndex)->addCustomObject(object);
  }

  int nbRemoved = 0;
  for (auto& region : tableRegions) {
    if (region == nullptr) continue;
    // The flag is used up here: a region keeps its geometry past the next call only if the flag
    // has been set again by then.
    if (region->isNearCamera) {
      region->isNearCamera = false;
      continue;
    }
    if (region->vboSet == nullptr) continue;
    // The log counts regions that had vertices, while geometry is dropped for those with an empty
    // set too.
    if (region->vboSet->getNbVertices() > 0) nbRemoved += 1;
    region->dropGeometry();
  }
  if (nbRemoved > 0) std::cout << "Removed " << nbRemoved << " regions" << std::endl;
  dropGeometryAheadOutsideRing();
}

namespace {

// What the builds of one pass made, logged in one line.
struct PassBuilds {
  int64_t nbRegions = 0, nbVBO = 0, nbVertices = 0;
  void add(const VBOBuildResult& built) {
    // Regions for which build reports no buffers are not counted, so the total is zero in a pass
    // that made none; buildAhead waits for such a pass.
    if (built.nbVBO == 0) return;
    nbRegions += 1;
    nbVBO += built.nbVBO;
    nbVertices += built.nbVertices;
  }
  void log() const {
    if (nbRegions > 0)
      std::cout << "Loaded " << nbRegions << " regions (" << nbVBO << " VBO, " << nbVertices << " vertices)"
                << std::endl;
  }
};

}  // namespace

std::optional<ZoneFaceHit> WorldIndexator::pickZoneFace(const PickRay& ray) const {
  ZoneRayPick pick(ray);
  forEachNearIndex([&](Int3 p) {
    const WorldRegion* region = findRegion(p);
    if (region == nullptr) return;
    const Float3 lo = Float3(tableRegionOrigin + p) * regionSize;
    // The region's whole box is tested first, so its zones are gone through only if the box may
    // hold something nearer than the best hit so far.
    if (!pick.mayHoldNearer(lo, lo + Float3(regionSize, regionSize, regionSize))) return;
    for (const CubeZone& zone : region->zones()) pick.consider(zone.getMin(), zone.getMax());
  });
  return pick.nearest();
}

// With origin -1 and regions of 10, table index 0 spans -10..0 and its centre is -10 + 5 = -5.
Float3 WorldIndexator::regionCentre(Int3 p) const {
  Float3 centre;
  for (int a = 0; a < 3; ++a)
    centre[a] = static_cast<float>(tableRegionOrigin[a] + p[a]) * regionSize + regionSize / 2.f;
  return centre;
}

// buildAhead comes last because it reads regionsBuiltByLastPass, which the region pass sets. The
// editor's outlines cover cells without a region as well.
void WorldIndexator::draw(bool editorMode) {
  display->beginRegionPass();
  drawRegionPass(display->drawsPlainRegionPass());
  if (editorMode) forEachNearIndex([&](Int3 p) { display->drawRegionOutline(regionCentre(p), regionSize); });
  buildAhead();
}

// Everything blended (shadow triangles, pictures with alpha, objects) comes
// after all opaque buffers, in the table's order, so it blends over whatever
// lies behind it in any region. The opaque buffers keep the table's order
// too: faces of neighbouring regions meet along shared edges, where a depth
// tie goes to the one drawn last, so another order changes pixels there.
void WorldIndexator::drawRegionPass(bool plain) {
  PassBuilds builds;
  std::vector<PassRegion> pass;
  SightView sightView;
  const bool withSight = display->getSightView(sightView);
  forEachNearIndex([&](Int3 p) {
    WorldRegion* region = findRegion(p);
    if (region == nullptr || region->isEmpty()) return;
    // Building comes before the sight and the view test, which concern the region's geometry.
    builds.add(region->build(*display));
    if (withSight) makeRegionSight(p, *region);
    const bool inView = region->geometryMayShow(*display);
    // A region out of view still joins the pass when it has objects, since those are drawn
    // regardless of the view test. `seen` starts equal to inView, and hideUnseenRegions may then
    // clear it.
    if (inView || !region->objects().empty()) pass.push_back(PassRegion{region, p, inView, inView});
  });
  builds.log();
  regionsBuiltByLastPass = static_cast<int>(builds.nbRegions);
  hideUnseenRegions(pass);

  // These pointers refer to elements of `pass`, so nothing may be added to it from here on. The
  // list is made after hideUnseenRegions so that hidden regions are already left out.
  std::vector<const PassRegion*> opaque;
  for (const PassRegion& r : pass)
    if (r.seen && r.region->vboSet->hasOpaque()) opaque.push_back(&r);
  if (plain) {
    for (const PassRegion* r : opaque) r->region->vboSet->draw(true);
  } else if (!opaque.empty()) {
    display->beginBuffers(true);
    for (const PassRegion* r : opaque) r->region->drawBuffers(true, *display);
    display->endBuffers();
  }
  // Script objects may change the drawing state: a region left out then
  // draws its blended buffers as before when what lies behind them might no
  // longer be hidden.
  bool objectsDrawn = false;
  for (const PassRegion& r : pass) {
    // A seen region qualifies at once. One in view but hidden qualifies only after some object has
    // been drawn and the display says the depth test no longer hides it; a region out of view
    // never does.
    const bool translucent = r.inView && (r.seen || (objectsDrawn && !display->depthTestStillHides()));
    if (translucent && r.region->vboSet->hasTranslucent()) {
      display->beginBuffers(false);
      r.region->drawBuffers(false, *display);
      display->endBuffers();
    }
    if (!r.region->objects().empty()) {
      r.region->drawObjects(*display);
      // Set after the region's own blended buffers, so its objects affect the decision for later
      // regions but not for itself.
      objectsDrawn = true;
    }
  }
}

bool WorldIndexator::containsPoint(Float3 point) const {
  const WorldRegion* region = regionContaining(point);
  return region != nullptr && region->containsPoint(point);
}

// The hit comes from the first region in table order that reports one. The walk cannot be cut
// short, so after a hit the remaining visits do nothing.
bool WorldIndexator::intersectSegment(Float3 start, Float3 end, Float3& hit) const {
  bool found = false;
  forEachNearIndex([&](Int3 p) {
    const WorldRegion* region = found ? nullptr : findRegion(p);
    if (region != nullptr) found = region->intersectSegment(start, end, hit);
  });
  return found;
}

// Writes six integers, origin then size, followed by two sections per cell, the `false` one before
// the `true` one. loadRegions reads them back in exactly this order, which is not the storage
// order of the cells.
void WorldIndexator::saveRegions(WorldFileWriter& writer) const {
  for (int a = 0; a < 3; ++a) writer.writeInt32(tableRegionOrigin[a]);
  for (int a = 0; a < 3; ++a) writer.writeInt32(tableRegionSize[a]);
  const Int3 s = tableRegionSize;
  for (int i = 0; i < s.x(); ++i)
    for (int j = 0; j < s.y(); ++j)
      for (int k = 0; k < s.z(); ++k) {
        const WorldRegion* region = tableRegions[cellOf(Int3(i, j, k))].get();
        // The file has no mark for a missing cell, so a null one is written as an empty region to
        // keep those after it in place.
        if (region == nullptr) region = &emptyRegion;
        region->write(writer, false);
        region->write(writer, true);
      }
}

void WorldIndexator::loadRegions(WorldFileReader& reader) {
  Int3 origin, size;
  for (int a = 0; a < 3; ++a) origin[a] = reader.readInt32();
  for (int a = 0; a < 3; ++a) size[a] = reader.readInt32();
  CHECK_MSG(size > Int3(0, 0, 0), "the world file's region table size is not positive");
  fileTableOrigin = origin;
  fileTableSize = size;
  int64_t nbFileRegions = 1;
  for (int a = 0; a < 3; ++a) {
    // Checking after each factor keeps the product in range: it is at most 2^20 before it is
    // multiplied by another 32-bit size.
    nbFileRegions *= size[a];
    CHECK_MSG(nbFileRegions <= maxTableCells(), "the world file's region table is too large");
  }
  for (int a = 0; a < 3; ++a)
    CHECK_MSG(origin[a] >= -MAX_REGION_INDEX && int64_t(origin[a]) + size[a] - 1 <= MAX_REGION_INDEX,
              "the world file's region table lies out of bounds");
  // Every region has at least its two section headers in the file.
  CHECK_MSG(nbFileRegions * 16 <= reader.remaining(), "the world file's region table is longer than the file");

  // Regions are filed by absolute index, so a table origin other than this
  // system writes still puts every region where its content is.
  const Int3 last = origin + size - Int3(1, 1, 1);
  // A file table over 2..4 joined with the present one over -1..0 needs -1..4, that is 6 cells per
  // axis or 216 in all, although the file itself has 27. The limit applies to this joined box.
  const Int3 tableLast = tableRegionOrigin + tableRegionSize - Int3(1, 1, 1);
  CHECK_MSG(boxCells(componentMin(tableRegionOrigin, origin), componentMax(tableLast, last)) <= maxTableCells(),
            "the world file's region table is too large");
  // All growth happens before the sections are read, because the loop below holds references to
  // cells that a resize would invalidate.
  if (!containsAbsolute(origin)) extendTableTo(origin);
  if (!containsAbsolute(last)) extendTableTo(last);

  ProgressPacer progress(*display, true, nbFileRegions);
  int64_t n = 0;
  // Sections are read into a spare region that joins the table only when
  // it received content.
  std::unique_ptr<WorldRegion> spare;
  for (int x = 0; x < size.x(); ++x)
    for (int y = 0; y < size.y(); ++y)
      for (int z = 0; z < size.z(); ++z) {
        std::unique_ptr<WorldRegion>& cell = tableRegions[cellOf(origin + Int3(x, y, z) - tableRegionOrigin)];
        if (cell == nullptr) {
          if (spare == nullptr) spare = std::make_unique<WorldRegion>(this);
          spare->read(reader, false);
          spare->read(reader, true);
          // Moving the spare leaves it null, and the next vacant cell makes a new one. A spare
          // that stayed empty is used again, so a large table with little content creates few
          // regions.
          if (!spare->isEmpty()) cell = std::move(spare);
        } else {
          cell->read(reader, false);
          cell->read(reader, true);
        }
        progress.regionDone(n++);
      }
}

CustomObject* WorldIndexator::findCustomObject(uint64_t serial) {
  for (const std::unique_ptr<WorldRegion>& region : tableRegions) {
    if (region == nullptr) continue;
    if (CustomObject* object = region->findCustomObject(serial)) return object;
  }
  return nullptr;
}

void WorldIndexator::dropGeometryAheadOutsideRing() {
  // Leaves without walking the table when no geometry collected ahead exists.
  if (RegionGeometryAhead::getNbAlive() == 0) return;
  const Int3 c = getPosIndex(display->getCameraPosition());
  const int64_t ring = static_cast<int64_t>(regionRadius()) + 1;
  const Int3 s = tableRegionSize;
  for (int z = 0; z < s.z(); ++z)
    for (int y = 0; y < s.y(); ++y)
      for (int x = 0; x < s.x(); ++x) {
        WorldRegion* region = tableRegions[cellOf(Int3(x, y, z))].get();
        if (region == nullptr || !region->hasGeometryAhead()) continue;
        int64_t distance = 0;
        const Int3 p(x, y, z);
        // The distance is the largest difference on any axis, so the ring is the shell of a cube:
        // an offset of (2, -1, 3) is at distance 3, which a radius of 2 still keeps.
        for (int a = 0; a < 3; ++a) distance = std::max<int64_t>(distance, std::abs(static_cast<int64_t>(p[a]) - c[a]));
        if (distance > ring) region->dropGeometryAhead();
      }
}

std::vector<WorldRegion*> WorldIndexator::regionsAhead(Float3 motion) const {
  const Float3 camera = display->getCameraPosition();
  const Int3 c = getPosIndex(camera);
  const int64_t ring = static_cast<int64_t>(regionRadius()) + 1;
  int64_t from[3], to[3];
  for (int a = 0; a < 3; ++a) {
    from[a] = std::max<int64_t>(0, static_cast<int64_t>(c[a]) - ring);
    to[a] = std::min<int64_t>(tableRegionSize[a] - 1, static_cast<int64_t>(c[a]) + ring);
  }
  struct Candidate {
    float towardsMotion;
    WorldRegion* region;
  };
  std::vector<Candidate> candidates;
  for (int64_t x = from[0]; x <= to[0]; ++x)
    for (int64_t y = from[1]; y <= to[1]; ++y)
      for (int64_t z = from[2]; z <= to[2]; ++z) {
        const Int3 p(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
        // In the ring, and beyond the radius only on axes along which the
        // camera moves towards it: the region enters the radius next.
        int64_t distance = 0;
        bool entersNext = true;
        for (int a = 0; a < 3; ++a) {
          const int64_t d = static_cast<int64_t>(p[a]) - c[a];
          distance = std::max<int64_t>(distance, std::abs(d));
          // With a ring of 3 and an offset of (3, -3, 1), a motion of (1, 0, 0) rejects the
          // region, as it would stay out of reach on y; a motion of (1, -1, 0) accepts it.
          if (std::abs(d) == ring && !(static_cast<float>(d) * motion[a] > 0.f)) entersNext = false;
        }
        if (distance != ring || !entersNext) continue;
        WorldRegion* region = findRegion(p);
        // Leaves out regions with no zones to build from and those that already have buffers or
        // geometry collected ahead.
        if (region == nullptr || region->zones().empty() || region->vboSet != nullptr || region->hasGeometryAhead())
          continue;
        // The cosine of the angle between the motion and the way to the
        // region's centre.
        const Float3 way = regionCentre(p) - camera;
        const float length = std::sqrt(way.x() * way.x() + way.y() * way.y() + way.z() * way.z());
        const float along = way.x() * motion.x() + way.y() * motion.y() + way.z() * motion.z();
        // The motion is not normalised, so the value is the cosine times the motion's length; that
        // factor is the same for all candidates and does not affect their order. A camera exactly
        // at the centre gets 0 instead of a division by zero.
        candidates.push_back(Candidate{length > 0.f ? along / length : 0.f, region});
      }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.towardsMotion > b.towardsMotion; });
  std::vector<WorldRegion*> regions;
  for (const Candidate& candidate : candidates) regions.push_back(candidate.region);
  return regions;
}

void WorldIndexator::buildAhead() {
  const Float3 camera = display->getCameraPosition();
  const Float3 motion = camera - lastCameraPosition;
  const bool moved = hasLastCameraPosition && !(motion == Float3(0.f, 0.f, 0.f));
  // Stored before the early return below, so the motion spans one call even after frames in which
  // nothing was built ahead. The first call has no earlier position and counts as not moved.
  lastCameraPosition = camera;
  hasLastCameraPosition = true;
  if (!buildsAhead || !moved || regionsBuiltByLastPass > 0) return;
  for (WorldRegion* region : regionsAhead(motion)) {
    // At most one region is built per call, which spreads the work over frames; a region that
    // reports false passes the turn to the next candidate.
    if (region->buildAhead()) {
      nbRegionsBuiltAhead += 1;
      return;
    }
  }
}
