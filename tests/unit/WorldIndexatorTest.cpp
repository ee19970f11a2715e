/*
 * Checks how a table of regions 320 units wide files zones and objects, grows, shrinks, refuses
 * content, draws and answers queries. A test typically builds its own headless world, adds content
 * through the world or straight through the indexator, then compares the table's origin, size and
 * region contents with worked values. In the drawing tests manage comes before draw and the logged
 * text is compared. The hooks pointer and the table limit are global, so the code that sets them
 * also resets them.
 */
#include "render/WorldDisplay.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Number of zones and objects at an absolute region index (-1 if outside).
int contentAt(WorldIndexator& indexator, Int3 absolute) {
  // Table indexes count from the origin: with origin (-1,-1,-1), absolute (0,0,0) becomes (1,1,1).
  // The validity check must come first, as getRegion ends the process on an index outside the
  // table.
  const Int3 p = absolute - indexator.tableRegionOrigin;
  if (!indexator.isValidIndex(p)) return -1;
  WorldRegion* region = indexator.getRegion(p);
  return static_cast<int>(region->zones().size() + region->objects().size());
}

// Is installed as the global hooks for as long as it lives, so it must exist before the pass it
// counts, and two must not overlap.
class MovingHooks : public CustomObjectHooks {
 public:
  MovingHooks() { customObjectHooks = this; }
  ~MovingHooks() override { customObjectHooks = nullptr; }
  void manage(CustomObject& o) override {
    nbManaged += 1;
    if (o.id == 1) o.position = o.position + Float3(320, 0, 0);
  }
  void draw(CustomObject&) override {}
  int nbManaged = 0;
};

}  // namespace

TEST(WorldIndexator, ZonesOnABorderBelongBelowItStraddlingOnesAreRefused) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldIndexator& ix = h.indexator();
  struct Case {
    float lo, hi;
    bool filed;
    int regionX;
  };
  // A zone may end at 320 and stay in region 0, or start there and go to region 1. Crossing the
  // border by 0.005 is tolerated, as in 319.995..330 and 310..320.005; crossing it by 10 is
  // refused.
  const Case cases[] = {
      {0, 320, true, 0},      {0, 330, false, 0},     {320, 330, true, 1},     {-320, 0, true, -1},
      {319.995f, 330, true, 1}, {-10, 10, false, 0},  {310, 320.005f, true, 0}, {100, 200, true, 0},
  };
  for (const Case& c : cases) {
    const Float3 center((c.lo + c.hi) * 0.5f, 5, 5);
    const Float3 size(c.hi - c.lo, 10, 10);
    // A region outside the table reads -1. For 320..330, the first content of region 1, that must
    // count as 0 so that before + 1 gives 1.
    const int before = std::max(0, contentAt(ix, Int3(c.regionX, 0, 0)));
    EXPECT_EQ(h.world->addCubeZone(size, center, type), c.filed) << c.lo << ".." << c.hi;
    if (c.filed) {
      EXPECT_EQ(contentAt(ix, Int3(c.regionX, 0, 0)), before + 1) << c.lo << ".." << c.hi;
    }
  }
}

TEST(WorldIndexator, FilingOutsideGrowsTheTableAndKeepsTheContent) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldIndexator& ix = h.indexator();
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(5, 5, 5), type));
  h.world->addCustomObject(Float3(-5, -5, -5), 2);
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(5 * 320 + 5, 5, 5), type));
  // A fresh table covers -1 and 0 on each axis. x = 1605 lies in region 5, so x now runs from -1
  // to 5, which is 7 regions.
  EXPECT_EQ(ix.tableRegionOrigin, Int3(-1, -1, -1));
  EXPECT_EQ(ix.tableRegionSize, Int3(7, 2, 2));
  EXPECT_EQ(contentAt(ix, Int3(0, 0, 0)), 1);
  EXPECT_EQ(contentAt(ix, Int3(-1, -1, -1)), 1);
  EXPECT_EQ(contentAt(ix, Int3(5, 0, 0)), 1);

  // -959 / 320 is about -2.997, rounded down to region -3. The origin moves with the growth, but
  // older content must keep its absolute index.
  h.world->addCustomObject(Float3(-3 * 320 + 1, 0, 0), 0);
  EXPECT_EQ(ix.tableRegionOrigin, Int3(-3, -1, -1));
  EXPECT_EQ(ix.tableRegionSize, Int3(9, 2, 2));
  EXPECT_EQ(contentAt(ix, Int3(-3, 0, 0)), 1);
  EXPECT_EQ(contentAt(ix, Int3(0, 0, 0)), 1);
  EXPECT_EQ(contentAt(ix, Int3(5, 0, 0)), 1);
}

TEST(WorldIndexator, ObjectBelowTheTableGrowsItDownwards) {
  HeadlessWorld h;
  h.world->addCustomObject(Float3(-3 * 320 + 1, 0, 0), 0);
  EXPECT_EQ(h.indexator().tableRegionOrigin, Int3(-3, -1, -1));
  EXPECT_EQ(h.indexator().tableRegionSize, Int3(4, 2, 2));
}

TEST(WorldIndexator, CompactTableShrinksToTheContentAndKeepsTheInitialBox) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldIndexator& ix = h.indexator();
  ix.compactTable();
  EXPECT_EQ(ix.tableRegionOrigin, Int3(-1, -1, -1));
  EXPECT_EQ(ix.tableRegionSize, Int3(2, 2, 2));

  // This object lies in region (-4, 2, 0) and stretches the table on x and y. Once it is gone,
  // only the zone in region 3 needs room beyond the initial box, so x shrinks to -1..3, 5 regions.
  h.world->addCustomObject(Float3(-4 * 320 + 1, 700, 0), 0);
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(3 * 320 + 5, 5, 5), type));
  ASSERT_TRUE(ix.removeAt(Float3(-4 * 320 + 1, 700, 0)));
  ix.compactTable();
  EXPECT_EQ(ix.tableRegionOrigin, Int3(-1, -1, -1));
  EXPECT_EQ(ix.tableRegionSize, Int3(5, 2, 2));
  EXPECT_EQ(contentAt(ix, Int3(3, 0, 0)), 1);
}

TEST(WorldIndexator, NonFiniteAndFarContentIsRefused) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldIndexator& ix = h.indexator();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(h.world->addCubeZone(Float3(10, 10, 10), Float3(nan, 5, 5), type));
  EXPECT_FALSE(h.world->addCubeZone(Float3(10, inf, 10), Float3(5, 5, 5), type));
  EXPECT_FALSE(h.world->addCubeZone(Float3(10, 10, 10), Float3(5, 1e30f, 5), type));
  // Goes straight to the indexator, which reports a refusal as false; the world's addCustomObject
  // ends the process instead.
  EXPECT_FALSE(ix.addCustomObject(object(Float3(5, 5, -inf), 0)));
  // Far enough that the table would hold millions of regions.
  EXPECT_FALSE(ix.addCustomObject(object(Float3(320.f * 600000, 5, 5), 0)));
  EXPECT_TRUE(ix.addCustomObject(object(Float3(320.f * 1000, 5, 5), 0)));
  EXPECT_EQ(ix.tableRegionSize, Int3(1002, 2, 2));
  // Queries at such points do nothing.
  EXPECT_FALSE(ix.containsPoint(Float3(nan, nan, nan)));
  EXPECT_FALSE(ix.removeAt(Float3(inf, 0, 0)));
  EXPECT_FALSE(ix.removeNearest(Float3(-1e38f, 0, 0)));
  ix.clearRegionAt(Float3(nan, 0, 0));
  EXPECT_FALSE(ix.isValidIndex(ix.getPosIndex(Float3(nan, 0, 0))));
}

// A tool may lower the table limit; content past it is refused as past the
// full limit would be, and the default comes back when it is raised again.
TEST(WorldIndexator, LoweredTableLimitRefusesLargerTables) {
  // The limit is static and counts cells of the whole table. Left low, it would carry over into
  // later tests in the same process.
  WorldIndexator::setMaxTableCells(64);
  {
    HeadlessWorld h;
    WorldIndexator& ix = h.indexator();
    EXPECT_TRUE(ix.addCustomObject(object(Float3(320.f * 14, 5, 5), 0)));  // 16 x 2 x 2
    // Region 15 would need 17 x 2 x 2 = 68 cells. The refusal leaves the table at exactly 64, so
    // the reservation below has no room to grow either.
    EXPECT_FALSE(ix.addCustomObject(object(Float3(320.f * 15, 5, 5), 0)));
    EXPECT_EQ(ix.tableRegionSize, Int3(16, 2, 2));
    EXPECT_FALSE(ix.reserveRegions(Int3(0, 0, 0), Int3(0, 0, 16)));
  }
  WorldIndexator::setMaxTableCells(1);
  EXPECT_EQ(WorldIndexator::maxTableCells(), 8);  // the initial table always fits
  WorldIndexator::setMaxTableCells(WorldIndexator::MAX_TABLE_CELLS * 4);
  EXPECT_EQ(WorldIndexator::maxTableCells(), WorldIndexator::MAX_TABLE_CELLS);
}

TEST(WorldIndexatorDeathTest, ObjectThatCannotBeFiledIsFatal) {
  HeadlessWorld h;
  // EXPECT_EXIT runs the statement in a child process, so this world survives the exit and serves
  // the next check.
  EXPECT_EXIT(h.world->addCustomObject(Float3(std::numeric_limits<float>::quiet_NaN(), 0, 0), 0),
              ::testing::ExitedWithCode(1), "Condition: res");
  // The argument is a table index, not an absolute one: a fresh table is 2 wide, so 2 is just past
  // its end.
  EXPECT_EXIT(h.indexator().getRegion(Int3(2, 0, 0)), ::testing::ExitedWithCode(1),
              "Condition: posIndex >= Int3\\(0,0,0\\) && posIndex < tableRegionSize");
}

TEST(WorldIndexatorDeathTest, TheWindowsDisplayNeedsTheDeviceManager) {
  EXPECT_EXIT(WorldIndexator(320.f), ::testing::ExitedWithCode(1), "Condition: deviceManager\n");
}

// The first draw logs what it built, later draws nothing; a region that
// leaves the camera's surroundings loses its geometry once.
TEST(WorldIndexator, LoadedAndRemovedLogLines) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldIndexator& ix = h.indexator();
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(5, 5, 5), type));
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(15, 5, 5), type));
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(3 * 320 + 5, 5, 5), type));
  ix.visibleDistance = 1000.f;  // 3 regions
  CoutCapture out;
  ix.manage();
  // At four vertices per face, the 10 and 6 visible faces give 40 + 24 = 64.
  ix.draw(false);
  // Region 0: two zones, 10 faces on 6 textures; region 3: one zone, 6 faces.
  EXPECT_EQ(out.text(), "Loaded 2 regions (12 VBO, 64 vertices)\n");
  out.clear();
  ix.manage();
  ix.draw(false);
  EXPECT_EQ(out.text(), "");
  // Less than one region width, so region 3 falls out of range. It is manage that frees the
  // geometry, and the next pass must find nothing left to free.
  ix.visibleDistance = 300.f;
  ix.manage();
  EXPECT_EQ(out.text(), "Removed 1 regions\n");
  out.clear();
  ix.manage();
  ix.draw(false);
  EXPECT_EQ(out.text(), "");
  // Now the two regions swap roles: manage frees region 0, then draw builds region 3 again, which
  // fixes the order of the log lines.
  h.display->cameraPosition = Float3(3 * 320 + 5, 0, 0);
  ix.manage();
  ix.draw(false);
  EXPECT_EQ(out.text(), "Removed 1 regions\nLoaded 1 regions (6 VBO, 24 vertices)\n");
}

TEST(WorldIndexator, MovedObjectsAreFiledAfterThePass) {
  HeadlessWorld h;
  MovingHooks hooks;
  WorldIndexator& ix = h.indexator();
  h.world->addCustomObject(Float3(5, 5, 5), 1);
  h.world->addCustomObject(Float3(6, 5, 5), 0);
  ix.visibleDistance = 1000.f;
  // If the moved object were filed during the pass, region 1 could still be visited with it inside
  // and the count would reach 3.
  ix.manage();
  EXPECT_EQ(hooks.nbManaged, 2);  // the moved object is not managed again in its new region
  EXPECT_EQ(contentAt(ix, Int3(0, 0, 0)), 1);
  EXPECT_EQ(contentAt(ix, Int3(1, 0, 0)), 1);
  ix.manage();
  EXPECT_EQ(contentAt(ix, Int3(2, 0, 0)), 1);
}

TEST(WorldIndexator, PassesVisitOnlyTheTable) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldIndexator& ix = h.indexator();
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(5, 5, 5), type));
  // Such distances span far too many regions to walk one by one, so the loops must be bounded by
  // the table to finish within two seconds.
  for (float distance : {1e30f, std::numeric_limits<float>::infinity()}) {
    // Without this, geometry from the first round would be reused and the second would log
    // nothing.
    ix.dropAllGeometry();
    ix.visibleDistance = distance;
    const auto start = std::chrono::steady_clock::now();
    CoutCapture out;
    ix.manage();
    ix.draw(true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(out.text(), "Loaded 1 regions (6 VBO, 24 vertices)\n");
  }
  // Editor outlines: every region of the table, centred on it.
  EXPECT_EQ(h.display->nbOutlines, 2 * 8);
  EXPECT_EQ(h.display->lastOutlineCentre, Float3(160, 160, 160));
  EXPECT_EQ(h.display->lastOutlineEdge, 320.f);
  ix.visibleDistance = std::numeric_limits<float>::quiet_NaN();
  ix.manage();
  h.display->cameraPosition = Float3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  ix.manage();
  ix.draw(false);
}

TEST(WorldIndexator, PointQueriesSearchOneRegion) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldIndexator& ix = h.indexator();
  // The zone fills x from 0 to 320. The point at 320 touches its end but gets index 1, and region
  // 1 is empty.
  ASSERT_TRUE(h.world->addCubeZone(Float3(320, 10, 10), Float3(160, 5, 5), type));
  EXPECT_TRUE(ix.containsPoint(Float3(100, 5, 5)));
  // A point on the high border belongs to the next region, which is searched alone.
  EXPECT_FALSE(ix.containsPoint(Float3(320, 5, 5)));
  EXPECT_TRUE(ix.containsPoint(Float3(319.99f, 5, 5)));
  EXPECT_FALSE(ix.containsPoint(Float3(100, 50, 5)));
  ix.visibleDistance = 0.f;
  Float3 hit;
  ASSERT_TRUE(ix.intersectSegment(Float3(-10, 5, 5), Float3(100, 5, 5), hit));
  EXPECT_EQ(hit, Float3(0, 5, 5));
  EXPECT_FALSE(ix.intersectSegment(Float3(-100, 5, 5), Float3(-50, 5, 5), hit));
}

TEST(WorldIndexator, ProgressBarFillsWhileLoadingAndShrinksWhileFreeing) {
  struct Case {
    bool loading;
    int64_t n, total, expected;
  };
  // For a width of 800 the fill moves between 10 and 790. Loading 1 of 3 gives 10 + 780 / 3 = 270;
  // freeing 1 of 3 gives 790 - 260 = 530.
  const Case cases[] = {{true, 0, 8, 10},   {true, 4, 8, 400},  {true, 8, 8, 790}, {true, 1, 3, 270},
                        {false, 0, 8, 790}, {false, 4, 8, 400}, {false, 8, 8, 10}, {false, 1, 3, 530}};
  for (const Case& c : cases)
    EXPECT_EQ(progressBarFillX(c.loading, c.n, c.total, 800), c.expected) << c.loading << " " << c.n;
}
