// The shadow passes give the same world file and the same log on any
// number of worker threads: generated landscapes, random boxes across
// region borders, a dense region split among the workers.

#include "generation/Editor3DWorldGeneration.h"
#include "world/StdRand.h"
#include "world/ZoneCreation.h"

#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<int> THREAD_COUNTS = {2, 5, 16};

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PassResult {
  std::string file;
  std::string log;
};

// Loads the world file, runs the pass on that many workers and saves it.
PassResult runPass(const std::string& world, int nbThreads, const std::function<void(WorldIndexator&)>& pass,
                   const std::string& out) {
  HeadlessWorld h;
  {
    CoutCapture quiet;
    h.world->loadWorldFrom(world);
  }
  h.indexator().shadowThreads = nbThreads;
  PassResult result;
  {
    CoutCapture log;
    pass(h.indexator());
    result.log = log.text();
  }
  {
    CoutCapture quiet;
    EXPECT_TRUE(h.world->saveWorldAs(out));
  }
  result.file = fileBytes(out);
  return result;
}

// The pass on one thread, then on each of the thread counts: the files
// and logs must be equal byte for byte.
void expectSameOnEveryThreadCount(const ScopedScratchFolder& folder, const std::string& world,
                                  const std::function<void(WorldIndexator&)>& pass,
                                  const std::vector<int>& threadCounts = THREAD_COUNTS) {
  const PassResult one = runPass(world, 1, pass, folder.pathOf("one.dat"));
  ASSERT_GT(one.file.size(), 0u);
  for (int n : threadCounts) {
    const PassResult many = runPass(world, n, pass, folder.pathOf("many.dat"));
    EXPECT_EQ(many.log, one.log) << n << " threads";
    EXPECT_TRUE(many.file == one.file) << n << " threads: the files differ";
  }
}

void allRegions(WorldIndexator& indexator) { indexator.computeShadowsAll(); }

// Saves what `build` makes in a fresh world with two solid types and one
// that is not.
std::string saveWorld(const ScopedScratchFolder& folder, const std::string& name,
                      const std::function<void(HeadlessWorld&)>& build) {
  HeadlessWorld h;
  h.addType(true);
  h.addType(true);
  h.addType(false);
  const std::string path = folder.pathOf(name);
  CoutCapture quiet;
  build(h);
  EXPECT_TRUE(h.world->saveWorldAs(path));
  return path;
}

size_t nbZonesIn(const std::string& world) {
  HeadlessWorld h;
  CoutCapture quiet;
  h.world->loadWorldFrom(world);
  size_t n = 0;
  for (const auto& region : h.indexator().regions())
    if (region != nullptr) n += region->zones().size();
  return n;
}

// Empties every region outside the 2 x 2 columns around the origin (a
// whole landscape takes too long for a test under the sanitizers).
void keepMiddleColumns(WorldIndexator& indexator) {
  for (int i = 0; i < indexator.tableRegionSize.x(); ++i)
    for (int j = 0; j < indexator.tableRegionSize.y(); ++j)
      for (int k = 0; k < indexator.tableRegionSize.z(); ++k) {
        const int x = indexator.tableRegionOrigin.x() + i, z = indexator.tableRegionOrigin.z() + k;
        WorldRegion* region = indexator.findRegion(Int3(i, j, k));
        if (region != nullptr && (x < -1 || x > 0 || z < -1 || z > 0)) region->clear();
      }
}

}  // namespace

TEST(ShadowPassThreads, GeneratedLandscapesGiveTheSameFileAndLog) {
  const ScopedScratchFolder folder;
  struct Landscape {
    const char* name;
    GenerationSettings settings;
  };
  const Landscape landscapes[] = {{"fine.dat", {2, 50, 2}}, {"steep.dat", {4, 100, 4}}};
  const GenerationSettings saved = generationSettings();
  const uint32_t savedState = stdRand().getState();
  for (const Landscape& l : landscapes) {
    generationSettings() = l.settings;
    stdRand().setState(1);
    const std::string world = saveWorld(folder, l.name, [&](HeadlessWorld& h) {
      CurrentFolder demo(demoFolder());
      ASSERT_TRUE(generateHeightmapWorld(*h.world, Int3(0, -4, 0), 32, 0, 1, 8));
      keepMiddleColumns(h.indexator());
      // Hillsides and slabs in between, their blocks across region borders.
      for (int variant = 0; variant < 5; ++variant)
        generateRandomAt(*h.world, Int3(variant * 40 - 100, 20, 16), 32, 0, 1, variant);
    });
    EXPECT_GT(nbZonesIn(world), 800u) << l.name;
    expectSameOnEveryThreadCount(folder, world, allRegions, {3, 16});
  }
  generationSettings() = saved;
  stdRand().setState(savedState);
}

TEST(ShadowPassThreads, RandomBoxesAcrossRegionBordersGiveTheSameFileAndLog) {
  const ScopedScratchFolder folder;
  for (unsigned seed : {3u, 11u}) {
    const std::string world = saveWorld(folder, "boxes.dat", [&](HeadlessWorld& h) {
      std::mt19937 rng(seed);
      std::uniform_int_distribution<int> corner(-50, 70), height(-20, 50), extent(1, 30), type(0, 2);
      for (int b = 0; b < 80; ++b) {
        const Int3 lo(corner(rng), height(rng), corner(rng));
        createZones(*h.world, lo, lo + Int3(extent(rng), extent(rng) / 3 + 1, extent(rng)), type(rng));
      }
      // A zone too large to walk, as another tool's file may hold: one log
      // line in the middle of its region's.
      WorldIndexator& indexator = h.indexator();
      indexator.getRegion(indexator.getPosIndex(Float3(5, 5, 5)))
          ->addCubeZone(CubeZone(Float3(160, 5, 160), Float3(40000, 10, 40000), 0));
    });
    expectSameOnEveryThreadCount(folder, world, allRegions);
  }
  // The log names the large zone once, wherever its region's column ran.
  const PassResult many = runPass(folder.pathOf("boxes.dat"), 16, allRegions, folder.pathOf("many.dat"));
  EXPECT_NE(many.log.find("=\nShadows not computed for the zone at (160, 5, 160) of size (40000, 10, 40000): its "
                          "faces are too large\n"),
            std::string::npos)
      << many.log;
}

TEST(ShadowPassThreads, OneDenseRegionSplitAmongTheWorkersGivesTheSameFileAndLog) {
  const ScopedScratchFolder folder;
  const std::string world = saveWorld(folder, "dense.dat", [&](HeadlessWorld& h) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> height(1, 12), type(0, 2);
    for (int x = 0; x < 32; ++x)
      for (int z = 0; z < 32; ++z) createZones(*h.world, Int3(x, 0, z), Int3(x + 1, height(rng), z + 1), type(rng));
    // Occluders in the columns towards the light.
    createZones(*h.world, Int3(-8, 0, -8), Int3(0, 20, 40), 0);
    createZones(*h.world, Int3(0, 0, -8), Int3(40, 15, 0), 1);
  });
  ASSERT_GT(nbZonesIn(world), 1000u);
  expectSameOnEveryThreadCount(folder, world, [](WorldIndexator& indexator) {
    indexator.computeShadowsAt(Float3(5, 5, 5));
  });
}
