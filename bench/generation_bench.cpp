// Landscape generation: the stacking of random blocks by the literal scan
// against the direct form, on one heightmap region at subdivision 1 with
// 1000 additional cubes (the plan of zones only, no world), and whole
// 32 x 32 landscapes from the demo height map with the direct form, into a
// headless world. Prints the ratio after the runs.

#include "BenchReport.h"
#include "MachineLoad.h"
#include "generation/Editor3DWorldGeneration.h"
#include "generation/HeightmapSampling.h"
#include "generation/RegionPlan.h"
#include "image/ImageLoader.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/StdRand.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Regions of an 8 x 8 landscape of the demo island at subdivision 1,
// heights at factor 2: the summit's, where every column differs from its
// neighbours and blocks climb the slopes box after box, and one on the
// meadow in the middle, nearly flat.
struct BenchRegion {
  const char* name;
  float u, w;
};
const BenchRegion REGIONS[] = {{"summit", -2.f, -2.f}, {"meadow", 0.f, -1.f}};
std::vector<uint8_t> regionSamples[2];
// Generator states the region runs start from, so that both forms see the
// same mix of block counts.
std::vector<uint32_t> startStates;

void stackRegions(benchmark::State& state, Stacking stacking) {
  RegionRecipe recipe;
  recipe.centre = Int3(16, 0, 16);
  recipe.samples = regionSamples[state.range(0)].data();
  recipe.sampleWidth = recipe.sampleHeight = 32;
  recipe.additionalRandomCubes = 1000;
  size_t nbZones = 0;
  for (auto _ : state) {
    nbZones = 0;
    for (uint32_t start : startStates) {
      StdRand rand;
      rand.setState(start);
      nbZones += planRegion(recipe, rand, stacking).size();
    }
    benchmark::DoNotOptimize(nbZones);
  }
  state.counters["regions"] = static_cast<double>(startStates.size());
  state.counters["zones"] = static_cast<double>(nbZones);
}

void BM_StackingLiteral(benchmark::State& state) { stackRegions(state, Stacking::Literal); }
void BM_StackingFast(benchmark::State& state) { stackRegions(state, Stacking::Fast); }

// A whole landscape of 32 x 32 regions with the given settings.
void landscape(benchmark::State& state, GenerationSettings settings) {
  const GenerationSettings saved = generationSettings();
  generationSettings() = settings;
  int64_t nbZones = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<IndexedWorld>(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    world->addCubeType({"a.png", "a.png", "a.png", "a.png", "a.png", "a.png"}, true, true, true, true);
    world->addCubeType({"b.png", "b.png", "b.png", "b.png", "b.png", "b.png"}, true, true, true, true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(generateHeightmapWorld(*world, Int3(0, -6, 0), 32, 0, 1, 32));
    state.PauseTiming();
    nbZones = 0;
    for (const auto& region : world->getWorldIndexator().regions())
      if (region) nbZones += static_cast<int64_t>(region->zones().size());
    world.reset();
    state.ResumeTiming();
  }
  state.counters["zones"] = static_cast<double>(nbZones);
  generationSettings() = saved;
}

void BM_Landscape32Default(benchmark::State& state) { landscape(state, GenerationSettings{}); }
void BM_Landscape32Finest(benchmark::State& state) { landscape(state, GenerationSettings{1, 1000, 4}); }

BENCHMARK(BM_StackingLiteral)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_StackingFast)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_Landscape32Default)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Landscape32Finest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::ostream report(std::cout.rdbuf());
  // The generator's own log lines would drown the report.
  std::ostringstream log;
  std::cout.rdbuf(log.rdbuf());
  // The height map is read from the working folder, as in the game.
  if (chdir(CUBEWORLD_DEMO_DIR) != 0) return 1;

  const LoadedImage picture = loadImage("world_heightmap.png", false);
  for (int i = 0; i < 2; ++i) {
    regionSamples[i].resize(32 * 32);
    sampleRegionHeights(picture, regionPictureArea(picture.width, picture.height, REGIONS[i].u, REGIONS[i].w, 8), 32, 2,
                        regionSamples[i].data());
  }
  StdRand seeds;
  for (int i = 0; i < 8; ++i) startStates.push_back(static_cast<uint32_t>(seeds.next()) * 65536u + 12345u);

  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  CapturingReporter reporter;
  reporter.SetOutputStream(&report);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(report, reporter, "random block stacking on the summit, literal time / fast time", "BM_StackingLiteral/0",
             "BM_StackingFast/0", 20.0);
  printRatio(report, reporter, "random block stacking on the meadow, literal time / fast time", "BM_StackingLiteral/1",
             "BM_StackingFast/1", 20.0);
  report << "machine: " << machineLoad() << "\n";
  setCubeTextureSource(nullptr);
  std::cout.rdbuf(report.rdbuf());
  benchmark::Shutdown();
  return 0;
}
