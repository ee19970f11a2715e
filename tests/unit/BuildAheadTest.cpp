// Regions built ahead of their first draw give the same buffers, the same
// random texture offsets and the same log as regions built when first drawn.

#include "world/StdRand.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every group of a set, bit for bit.
std::string geometryBytes(const VBOSet& set) {
  std::string bytes;
  auto append = [&bytes](const auto& values) {
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(values[0]));
    bytes += '|';
  };
  for (const auto& [texture, group] : set.groups) {
    bytes += std::to_string(texture) + (group.drawLast ? "L" : "-");
    append(group.verticesQuadVect);
    append(group.texCoordQuadVect);
    append(group.verticesTriVect);
    append(group.texCoordTriVect);
  }
  return bytes;
}

// Zones of region (rx, 0, rz): a floor of random-offset type `randomType`,
// blocks of `fixedType`, in regions with an odd rx enough blocks for the
// hidden-face grid, and one zone of a type that does not exist.
void fillRegion(HeadlessWorld& h, int rx, int rz, int randomType, int fixedType) {
  const float x0 = rx * 320.f, z0 = rz * 320.f;
  ASSERT_TRUE(h.world->addCubeZone(Float3(320, 10, 320), Float3(x0 + 160, 5, z0 + 160), randomType));
  const int blocks = rx % 2 == 1 ? 20 : 3;
  for (int i = 0; i < blocks; ++i) {
    const float x = x0 + 15.f + 14.f * static_cast<float>(i % 20);
    const float height = 10.f * static_cast<float>(1 + (i * 7 + rx + rz) % 5);
    ASSERT_TRUE(h.world->addCubeZone(Float3(10, height, 30), Float3(x, 10 + height / 2, z0 + 100),
                                     i % 3 == 0 ? randomType : fixedType));
  }
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(x0 + 300, 15, z0 + 300), 99));
}

struct MovingRun {
  std::string log;                            // every frame's lines after its mark
  std::map<std::string, std::string> builds;  // region and build number: its geometry
  uint32_t randState = 0;
  int64_t builtAhead = 0;
  bool aheadOnlyInTheRing = true;
};

// A camera flying along +x and back over 12 x 3 regions, one manage and one
// draw per frame, as the game runs them.
MovingRun flyAcross(bool buildsAhead) {
  HeadlessWorld h;
  const int randomType = h.addType(true, true, true, false);
  const int fixedType = h.addType(true, true, true, true);
  for (int rx = 0; rx < 12; ++rx)
    for (int rz = -1; rz <= 1; ++rz) fillRegion(h, rx, rz, randomType, fixedType);
  WorldIndexator& ix = h.indexator();
  ix.buildsAhead = buildsAhead;
  ix.visibleDistance = 700.f;  // 2 regions
  stdRand().setState(12345);
  MovingRun run;
  // Which table cells hold a build already seen: a build is new when its
  // cell had none at the last look (addresses of freed buffers come back).
  std::set<std::tuple<int, int, int>> built;
  int nbBuilds = 0;
  CoutCapture out;
  auto frame = [&](int number, Float3 camera) {
    h.display->cameraPosition = camera;
    std::cout << "frame " << number << "\n";
    ix.manage();
    ix.draw(false);
    const Int3 c = ix.getPosIndex(camera);
    for (int x = 0; x < ix.tableRegionSize.x(); ++x)
      for (int y = 0; y < ix.tableRegionSize.y(); ++y)
        for (int z = 0; z < ix.tableRegionSize.z(); ++z) {
          const std::tuple<int, int, int> cell(x, y, z);
          WorldRegion* region = ix.findRegion(Int3(x, y, z));
          if (region == nullptr) {
            built.erase(cell);
            continue;
          }
          const int ring = std::max({std::abs(x - c.x()), std::abs(y - c.y()), std::abs(z - c.z())});
          if (region->hasGeometryAhead() && ring != 3) run.aheadOnlyInTheRing = false;
          if (region->vboSet == nullptr) {
            built.erase(cell);
            continue;
          }
          if (!built.insert(cell).second) continue;
          run.builds[std::to_string(x) + "," + std::to_string(z) + "#" + std::to_string(nbBuilds++)] =
              geometryBytes(*region->vboSet);
        }
  };
  int number = 0;
  for (float x = -400.f; x <= 4200.f; x += 10.f) frame(number++, Float3(x, 40, 170));
  for (int still = 0; still < 5; ++still) frame(number++, Float3(4200.f, 40, 170));
  for (float x = 4200.f; x >= -400.f; x -= 25.f) frame(number++, Float3(x, 40, -150));
  run.log = out.text();
  run.randState = stdRand().getState();
  run.builtAhead = ix.nbRegionsBuiltAhead;
  return run;
}

}  // namespace

TEST(BuildAhead, MovingCameraGivesTheSameLogBuffersAndRandomDraws) {
  const MovingRun ahead = flyAcross(true);
  const MovingRun plain = flyAcross(false);
  EXPECT_GT(ahead.builtAhead, 20);
  EXPECT_EQ(plain.builtAhead, 0);
  EXPECT_TRUE(ahead.aheadOnlyInTheRing);
  EXPECT_EQ(ahead.log, plain.log);
  EXPECT_NE(plain.log.find("Loaded "), std::string::npos);
  EXPECT_NE(plain.log.find("Removed "), std::string::npos);
  EXPECT_EQ(ahead.builds.size(), plain.builds.size());
  EXPECT_TRUE(ahead.builds == plain.builds);
  EXPECT_EQ(ahead.randState, plain.randState);
  EXPECT_NE(plain.randState, 12345u);
}

// What happens between collecting ahead and the first draw: the region's
// buffers and the random sequence are those of a build at the first draw.
TEST(BuildAhead, ChangesBetweenCollectingAndDrawingGiveTheBuildOfTheFirstDraw) {
  struct Case {
    const char* name;
    std::function<void(HeadlessWorld&, WorldRegion&)> between;
  };
  const Case cases[] = {
      {"nothing", [](HeadlessWorld&, WorldRegion&) {}},
      {"other draws from the sequence", [](HeadlessWorld&, WorldRegion&) { stdRand().next(); }},
      {"pictures freed and loaded again",
       [](HeadlessWorld&, WorldRegion&) {
         cubeTypeManager->getCubeType(0)->freeTextures();
         cubeTypeManager->getCubeType(1)->freeTextures();
         cubeTypeManager->getCubeType(1)->loadTextures();
         cubeTypeManager->getCubeType(0)->loadTextures();
       }},
      {"a type added for the zone past the list", [](HeadlessWorld& h, WorldRegion&) { h.addType(); }},
      {"offsets fixed",
       [](HeadlessWorld&, WorldRegion&) { cubeTypeManager->getCubeType(0)->textureFixedOffset = true; }},
      {"shadows off", [](HeadlessWorld&, WorldRegion&) { shadowsEnabled = !shadowsEnabled; }},
      {"a zone added",
       [](HeadlessWorld&, WorldRegion& region) {
         region.addCubeZone(CubeZone(Float3(50, 50, 50), Float3(10, 10, 10), 1));
       }},
  };
  for (const Case& c : cases) {
    for (FakeCubeTextureSource::Naming naming :
         {FakeCubeTextureSource::Naming::PerPath, FakeCubeTextureSource::Naming::PerLoad}) {
      std::string expected, got;
      uint32_t expectedState = 0, gotState = 0;
      for (bool ahead : {false, true}) {
        const bool shadowsBefore = shadowsEnabled;
        FakeCubeTextureSource textures(naming);
        HeadlessWorld h;
        setCubeTextureSource(&textures);
        h.addType(true, true, true, false);
        h.addType(true, true, true, true);
        cubeTypeManager->getCubeType(0)->loadTextures();
        cubeTypeManager->getCubeType(1)->loadTextures();
        WorldRegion region;
        region.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(30, 10, 10), 0));
        region.addCubeZone(CubeZone(Float3(40, 5, 5), Float3(10, 40, 10), 1));
        region.addCubeZone(CubeZone(Float3(20, 20, 20), Float3(10, 10, 10), 0));
        region.addCubeZone(CubeZone(Float3(80, 5, 5), Float3(10, 10, 10), 2));  // no such type yet
        stdRand().setState(777);
        if (ahead) {
          EXPECT_TRUE(region.buildAhead()) << c.name;
        }
        c.between(h, region);
        region.build(*h.display);
        (ahead ? got : expected) = geometryBytes(*region.vboSet);
        (ahead ? gotState : expectedState) = stdRand().getState();
        EXPECT_FALSE(region.hasGeometryAhead());
        region.dropGeometry();
        shadowsEnabled = shadowsBefore;
      }
      EXPECT_TRUE(got == expected) << c.name << (naming == FakeCubeTextureSource::Naming::PerLoad ? ", per load" : "");
      EXPECT_EQ(gotState, expectedState) << c.name;
    }
  }
}

TEST(BuildAhead, RegionsWhoseBuildWouldReportOrLoadAreLeftToTheirFirstDraw) {
  HeadlessWorld h;
  h.addType();
  WorldRegion region;
  region.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), 0));
  EXPECT_FALSE(region.buildAhead());  // pictures not loaded: the build loads them
  cubeTypeManager->getCubeType(0)->loadTextures();
  EXPECT_TRUE(region.buildAhead());
  EXPECT_FALSE(region.buildAhead());  // once
  region.addCubeZone(CubeZone(Float3(25, 5, 5), Float3(10, 10, 10), -1));
  EXPECT_FALSE(region.hasGeometryAhead());
  EXPECT_FALSE(region.buildAhead());  // a negative type: the build reports it
  WorldRegion empty;
  EXPECT_FALSE(empty.buildAhead());
}
