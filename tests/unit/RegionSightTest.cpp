#include "render/ProjectionSight.h"
#include "world/RegionCells.h"
#include "world/RegionSight.h"
#include "world/RegionWalk.h"

#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Face { NX = 0, PX = 1, NY = 2, PY = 3, NZ = 4, PZ = 5 };

uint16_t pairs(std::initializer_list<std::pair<int, int>> list) {
  uint16_t mask = 0;
  for (const auto& p : list) mask = static_cast<uint16_t>(mask | (1u << regionFacePairBit(p.first, p.second)));
  return mask;
}

// Every pair among the faces.
uint16_t allPairsOf(std::initializer_list<int> faces) {
  uint16_t mask = 0;
  for (int a : faces)
    for (int b : faces)
      if (a < b) mask = static_cast<uint16_t>(mask | (1u << regionFacePairBit(a, b)));
  return mask;
}

// A region filled everywhere but the listed cells.
RegionCells filledBut(const std::set<std::tuple<int, int, int>>& open) {
  RegionCells cells;
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (open.count({x, y, z}) == 0) cells.fill(Int3(x, y, z), Int3(x + 1, y + 1, z + 1));
  return cells;
}

struct FillingCase {
  std::string name;
  std::function<RegionCells()> make;
  uint16_t expected;
};

}  // namespace

TEST(RegionCells, FacePairBitsAreDistinctAndSymmetric) {
  std::set<int> bits;
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) {
      EXPECT_EQ(regionFacePairBit(a, b), regionFacePairBit(b, a));
      bits.insert(regionFacePairBit(a, b));
    }
  EXPECT_EQ(bits, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(RegionCells, FaceConnectionsOfRegionFillings) {
  const std::vector<FillingCase> cases = {
      {"empty", [] { return RegionCells(); }, ALL_REGION_FACE_PAIRS},
      {"full", [] { return filledBut({}); }, 0},
      {"a wall across x",
       [] {
         RegionCells c;
         c.fill(Int3(16, 0, 0), Int3(17, 32, 32));
         return c;
       },
       static_cast<uint16_t>(ALL_REGION_FACE_PAIRS & ~pairs({{NX, PX}}))},
      {"a wall with a hole at an edge of the region",
       [] {
         RegionCells c;
         c.fill(Int3(16, 1, 0), Int3(17, 32, 32));
         c.fill(Int3(16, 0, 1), Int3(17, 1, 32));
         return c;
       },
       ALL_REGION_FACE_PAIRS},
      {"a wall with a hole in its middle",
       [] {
         RegionCells c;
         c.fill(Int3(16, 0, 0), Int3(17, 32, 32));
         RegionCells holed;
         for (int z = 0; z < 32; ++z)
           for (int y = 0; y < 32; ++y)
             if (y != 20 || z != 7) holed.fill(Int3(16, y, z), Int3(17, y + 1, z + 1));
         return holed;
       },
       ALL_REGION_FACE_PAIRS},
      {"a tunnel along z",
       [] {
         std::set<std::tuple<int, int, int>> open;
         for (int z = 0; z < 32; ++z) open.insert({10, 12, z});
         return filledBut(open);
       },
       pairs({{NZ, PZ}})},
      {"an L-shaped cave from -x up to +y",
       [] {
         std::set<std::tuple<int, int, int>> open;
         for (int x = 0; x <= 20; ++x) open.insert({x, 5, 9});
         for (int y = 5; y < 32; ++y) open.insert({20, y, 9});
         return filledBut(open);
       },
       pairs({{NX, PY}})},
      {"a cave that touches no face",
       [] {
         std::set<std::tuple<int, int, int>> open;
         for (int x = 3; x < 29; ++x) open.insert({x, 5, 9});
         return filledBut(open);
       },
       0},
      {"one open cell in a corner",
       [] {
         return filledBut({{0, 0, 0}});
       },
       allPairsOf({NX, NY, NZ})},
      {"cells joined only by their edges, corner to corner",
       [] {
         std::set<std::tuple<int, int, int>> open;
         for (int i = 0; i < 32; ++i) open.insert({i, i, 5});
         return filledBut(open);
       },
       allPairsOf({NX, NY, PX, PY})},
      {"two caves, each joining two faces",
       [] {
         std::set<std::tuple<int, int, int>> open;
         for (int x = 0; x < 32; ++x) open.insert({x, 3, 3});
         for (int y = 0; y < 32; ++y) open.insert({20, y, 25});
         return filledBut(open);
       },
       pairs({{NX, PX}, {NY, PY}})},
  };
  for (const FillingCase& c : cases) EXPECT_EQ(c.make().faceConnections(), c.expected) << c.name;
}

TEST(RegionCells, FillAndAllFilledClampToTheRegion) {
  RegionCells cells;
  cells.fill(Int3(-5, 30, 0), Int3(2, 40, 1));
  EXPECT_TRUE(cells.isFilled(Int3(0, 31, 0)));
  EXPECT_TRUE(cells.isFilled(Int3(1, 30, 0)));
  EXPECT_FALSE(cells.isFilled(Int3(2, 30, 0)));
  EXPECT_FALSE(cells.isFilled(Int3(-1, 30, 0)));
  EXPECT_TRUE(cells.allFilled(Int3(-3, 30, -2), Int3(2, 35, 1)));
  EXPECT_FALSE(cells.allFilled(Int3(0, 29, 0), Int3(2, 32, 1)));
  EXPECT_TRUE(cells.allFilled(Int3(5, 5, 5), Int3(5, 9, 9)));  // no cell
}

namespace {

// A row of regions along x, the start at x = 0; `walls` block -x from +x.
RegionWalk rowWalk(std::initializer_list<int> walls, bool throughGaps) {
  RegionWalk walk(Int3(-2, 0, 0), Int3(6, 0, 0));
  const uint16_t wall = static_cast<uint16_t>(ALL_REGION_FACE_PAIRS & ~pairs({{NX, PX}}));
  for (int x : walls) walk.setConnections(Int3(x, 0, 0), wall);
  walk.walk(Int3(0, 0, 0), false, throughGaps);
  return walk;
}

std::vector<int> reachedAlongX(const RegionWalk& walk) {
  std::vector<int> reached;
  for (int x = -2; x <= 6; ++x)
    if (walk.isReached(Int3(x, 0, 0))) reached.push_back(x);
  return reached;
}

}  // namespace

TEST(RegionWalk, WallsStopTheWalkOneRegionBehindTheGapBetweenFaces) {
  // Without walls every region of the row is reached, both ways.
  EXPECT_EQ(reachedAlongX(rowWalk({}, true)), (std::vector<int>{-2, -1, 0, 1, 2, 3, 4, 5, 6}));
  // Lines of sight through gaps between faces pass one wall.
  EXPECT_EQ(reachedAlongX(rowWalk({2}, true)), (std::vector<int>{-2, -1, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(reachedAlongX(rowWalk({2, 3}, true)), (std::vector<int>{-2, -1, 0, 1, 2, 3}));
  EXPECT_EQ(reachedAlongX(rowWalk({2, 3}, false)), (std::vector<int>{-2, -1, 0, 1, 2}));
  // The start region's own wall does not stop it.
  EXPECT_EQ(reachedAlongX(rowWalk({0}, false)), (std::vector<int>{-2, -1, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(reachedAlongX(rowWalk({0, -1}, false)), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6}));
  // Region 3 is reached through a gap, not through open space.
  const RegionWalk walk = rowWalk({2, 3}, true);
  EXPECT_TRUE(walk.isReachedInOpen(Int3(2, 0, 0)));
  EXPECT_FALSE(walk.isReachedInOpen(Int3(3, 0, 0)));
}

TEST(RegionWalk, NeverTurnsBackTowardsTheStart) {
  // In the x-z plane: (0, 2) lies behind the closed (0, 1); open regions
  // lead round it through x = 1, the last step going -x.
  auto reachesBehind = [](Int3 start) {
    RegionWalk walk(Int3(0, 0, 0), Int3(1, 0, 2));
    walk.setConnections(Int3(0, 0, 0), 0);
    walk.setConnections(Int3(0, 0, 1), 0);
    walk.walk(start, false, false);
    return walk.isReached(Int3(0, 0, 2));
  };
  // From x = 0 the way round turns back on x; from x = 1 it does not.
  EXPECT_FALSE(reachesBehind(Int3(0, 0, 0)));
  EXPECT_TRUE(reachesBehind(Int3(1, 0, 0)));
}

TEST(RegionWalk, RegionsOutOfViewAreNotEnteredNorPassed) {
  RegionWalk walk(Int3(0, 0, 0), Int3(4, 0, 0));
  walk.setEnterable(Int3(2, 0, 0), false);
  walk.walk(Int3(0, 0, 0));
  EXPECT_TRUE(walk.isReached(Int3(1, 0, 0)));
  EXPECT_FALSE(walk.isReached(Int3(2, 0, 0)));
  EXPECT_FALSE(walk.isReached(Int3(3, 0, 0)));
  // The start is reached even out of view.
  RegionWalk outside(Int3(0, 0, 0), Int3(1, 0, 0));
  outside.setEnterable(Int3(0, 0, 0), false);
  outside.walk(Int3(0, 0, 0));
  EXPECT_TRUE(outside.isReached(Int3(0, 0, 0)));
  EXPECT_TRUE(outside.isReached(Int3(1, 0, 0)));
}

TEST(RegionWalk, EveryFaceARegionIsEnteredByCounts) {
  // In the x-y plane from (0, 0): (1, 1) is entered first from below
  // (through (1, 0)), where its cave leads nowhere, then from the left
  // (through (0, 1)), where it leads on +x into (2, 1). (2, 0) is out of
  // view, so (2, 1) is reached only through (1, 1)'s left face.
  auto walkWith = [](bool firstEntryOnly) {
    RegionWalk walk(Int3(0, 0, 0), Int3(2, 1, 0));
    walk.setEnterable(Int3(2, 0, 0), false);
    walk.setConnections(Int3(1, 1, 0), pairs({{NX, PX}}));
    walk.walk(Int3(0, 0, 0), firstEntryOnly, false);
    return walk.isReached(Int3(2, 1, 0));
  };
  EXPECT_TRUE(walkWith(false));
  EXPECT_FALSE(walkWith(true));
}

namespace {

class RegionSightOfZones : public ::testing::Test {
 protected:
  RegionSightOfZones() {
    stone = world.addType(true);
    leaves = world.addType(true);
    water = world.addType(false);
    for (int type : {stone, leaves, water}) cubeTypeManager->getCubeType(type)->loadTextures();
    // Only the stone type's pictures are opaque.
    for (int f = 0; f < NB_CUBE_FACES; ++f)
      for (bool shadowed : {false, true})
        opaque.insert(cubeTypeManager->getCubeType(stone)->faceTextureName(f, shadowed));
  }

  std::unique_ptr<RegionSight> sightOf(const std::vector<CubeZone>& zones, float regionSize = 320.f) {
    return regionSight(zones, Float3(320.f, -320.f, 0.f), regionSize,
                       [this](uint32_t texture) { return opaque.count(texture) > 0; });
  }

  // A zone of the region whose lowest corner is (320, -320, 0), in cubes.
  static CubeZone cells(Int3 lo, Int3 hi, int type) {
    const Float3 min = Float3(320.f, -320.f, 0.f) + Float3(lo) * 10.f;
    const Float3 max = Float3(320.f, -320.f, 0.f) + Float3(hi) * 10.f;
    return CubeZone((min + max) * 0.5f, max - min, type);
  }

  HeadlessWorld world;
  int stone = 0, leaves = 0, water = 0;
  std::set<uint32_t> opaque;
};

}  // namespace

TEST_F(RegionSightOfZones, OpaqueZonesOnWholeCubesFillTheirCells) {
  // A floor of stone: the faces above and beside it stay joined, the floor
  // face is sealed off.
  const auto floor = sightOf({cells(Int3(0, 0, 0), Int3(32, 4, 32), stone)});
  EXPECT_FALSE(floor->seeThrough);
  EXPECT_TRUE(floor->filled.isFilled(Int3(31, 3, 31)));
  EXPECT_FALSE(floor->filled.isFilled(Int3(31, 4, 31)));
  EXPECT_EQ(floor->connections, allPairsOf({NX, PX, PY, NZ, PZ}));
  // Two slabs of stone make a full region.
  EXPECT_EQ(sightOf({cells(Int3(0, 0, 0), Int3(32, 16, 32), stone), cells(Int3(0, 16, 0), Int3(32, 32, 32), stone)})
                ->connections,
            0);
}

TEST_F(RegionSightOfZones, ZonesThatDoNotHideWhatIsBehindThemAreOpen) {
  const CubeZone wall = cells(Int3(10, 0, 0), Int3(11, 32, 32), stone);
  const uint16_t sealed = static_cast<uint16_t>(ALL_REGION_FACE_PAIRS & ~pairs({{NX, PX}}));
  EXPECT_EQ(sightOf({wall})->connections, sealed);
  // Water that is not solid: the wall stays a wall, the water is open.
  const auto wet = sightOf({wall, cells(Int3(0, 0, 0), Int3(10, 32, 32), water)});
  EXPECT_FALSE(wet->seeThrough);
  EXPECT_EQ(wet->connections, sealed);
  // A zone of an unknown type is not drawn and hides nothing.
  EXPECT_EQ(sightOf({wall, cells(Int3(11, 0, 0), Int3(32, 32, 32), 99)})->connections, sealed);
  // Solid leaves hide the wall's faces they touch without hiding what is
  // behind them: the region is seen through.
  const auto leafy = sightOf({wall, cells(Int3(20, 0, 0), Int3(21, 1, 1), leaves)});
  EXPECT_TRUE(leafy->seeThrough);
  EXPECT_EQ(leafy->connections, ALL_REGION_FACE_PAIRS);
}

TEST_F(RegionSightOfZones, SolidZonesOffWholeCubesOrOutsideTheRegionMakeItSeeThrough) {
  const CubeZone wall = cells(Int3(10, 0, 0), Int3(11, 32, 32), stone);
  CubeZone shifted = cells(Int3(20, 0, 0), Int3(21, 1, 1), stone);
  shifted.center = shifted.center + Float3(0.005f, 0.f, 0.f);
  EXPECT_TRUE(sightOf({wall, shifted})->seeThrough);
  // Reaching past the region's high x face.
  EXPECT_TRUE(sightOf({wall, cells(Int3(31, 0, 0), Int3(33, 1, 1), stone)})->seeThrough);
  // Turned inside out (a negative height).
  CubeZone inverted = cells(Int3(20, 0, 0), Int3(21, 1, 1), stone);
  inverted.size = Float3(10.f, -10.f, 10.f);
  EXPECT_TRUE(sightOf({wall, inverted})->seeThrough);
  // Regions of another edge.
  EXPECT_TRUE(sightOf({wall}, 640.f)->seeThrough);
  // Not solid, such zones hide no face: they are only open.
  CubeZone drifting = cells(Int3(0, 0, 0), Int3(32, 32, 32), water);
  drifting.center = drifting.center + Float3(0.5f, 0.f, 0.f);
  EXPECT_EQ(sightOf({wall, drifting})->connections, sightOf({wall})->connections);
}

TEST(ProjectionSight, EyeAndNearPlaneReachOfAPerspectiveView) {
  // gluPerspective(90, 4 / 3, 0.1, 3000) and a view from (100, 50, -20)
  // looking along -z.
  float projection[16] = {};
  const double f = 1.0;
  projection[0] = static_cast<float>(f * 3.0 / 4.0);
  projection[5] = static_cast<float>(f);
  projection[10] = static_cast<float>(3000.1 / (0.1 - 3000.0));
  projection[11] = -1.f;
  projection[14] = static_cast<float>(2.0 * 3000.0 * 0.1 / (0.1 - 3000.0));
  float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -100, -50, 20, 1};
  SightView view;
  ASSERT_TRUE(sightFromMatrices(projection, modelview, view));
  EXPECT_NEAR(view.eye.x(), 100.f, 1e-3f);
  EXPECT_NEAR(view.eye.y(), 50.f, 1e-3f);
  EXPECT_NEAR(view.eye.z(), -20.f, 1e-3f);
  // The near plane's corners: (+-0.1 * 4 / 3, +-0.1, -0.1) from the eye.
  const float corner = std::sqrt(0.1f * 0.1f * 16.f / 9.f + 0.1f * 0.1f + 0.1f * 0.1f);
  EXPECT_NEAR(view.nearReach, corner, 1e-4f);
  // An orthographic projection has no eye.
  float ortho[16] = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, -0.01f, 0, 0, 0, 0, 1};
  EXPECT_FALSE(sightFromMatrices(ortho, modelview, view));
  // Nor has a modelview that cannot be inverted.
  float flat[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_FALSE(sightFromMatrices(projection, flat, view));
}

namespace {

// A row of regions along x from the camera's: full stone regions at the
// given x indices, and a small stone block in region 4 whose buffers are
// asked about with its own box when they are drawn.
class RegionPassOfARow : public ::testing::Test {
 protected:
  RegionPassOfARow() {
    stone = world.addType(true);
    cubeTypeManager->getCubeType(stone)->loadTextures();
    for (int f = 0; f < NB_CUBE_FACES; ++f)
      for (bool shadowed : {false, true})
        world.display->opaqueTextures.insert(cubeTypeManager->getCubeType(stone)->faceTextureName(f, shadowed));
    world.display->hasSightView = true;
    world.display->cameraPosition = Float3(160.f, 160.f, 160.f);
    world.display->sightView.eye = world.display->cameraPosition;
    world.display->sightView.nearReach = 0.2f;
    world.indexator().visibleDistance = 1500.f;
    EXPECT_TRUE(world.world->addCubeZone(Float3(20, 20, 20), Float3(4 * 320 + 160, 160, 160), stone));
  }

  void fillRegion(int x) {
    EXPECT_TRUE(world.world->addCubeZone(Float3(320, 320, 320), Float3(x * 320.f + 160, 160, 160), stone));
  }

  // Draws a frame; whether the block's buffers were drawn, and the log.
  bool blockDrawn(std::string& log) {
    world.display->boxes.clear();
    world.display->keepsBoxes = true;
    CoutCapture out;
    world.indexator().manage();
    world.indexator().draw(false);
    log = out.text();
    world.display->keepsBoxes = false;
    // The runs of each face buffer are asked about when they are drawn.
    const Float3 min(4 * 320 + 150, 150, 150), max(4 * 320 + 170, 170, 170);
    for (const auto& box : world.display->boxes)
      if (box.first >= min && box.second <= max && !(box.first == min && box.second == max)) return true;
    return false;
  }

  HeadlessWorld world;
  int stone = 0;
};

}  // namespace

TEST_F(RegionPassOfARow, ARegionBehindTwoFullRegionsIsBuiltAndLoggedButNotDrawn) {
  fillRegion(2);
  fillRegion(3);
  std::string log;
  EXPECT_FALSE(blockDrawn(log));
  EXPECT_NE(log.find("Loaded 3 regions"), std::string::npos) << log;
  // Without a view to walk from, it is drawn.
  world.display->hasSightView = false;
  EXPECT_TRUE(blockDrawn(log));
  EXPECT_EQ(log, "");
}

TEST_F(RegionPassOfARow, OneFullRegionHidesNothingAndAnEyeInsideTheStoneOpensIt) {
  fillRegion(3);
  std::string log;
  // A line of sight may pass between faces of region 3 into region 4.
  EXPECT_TRUE(blockDrawn(log));
  fillRegion(2);
  EXPECT_FALSE(blockDrawn(log));
  // The eye within region 2's stone (its near plane cuts into it).
  world.display->sightView.eye = Float3(639.9f, 160.f, 160.f);
  EXPECT_TRUE(blockDrawn(log));
  world.display->sightView.eye = Float3(160.f, 160.f, 160.f);
  EXPECT_FALSE(blockDrawn(log));
  // Stone that is not opaque is no wall.
  world.display->opaqueTextures.clear();
  world.indexator().dropAllGeometry();
  EXPECT_TRUE(blockDrawn(log));
}
