// Geometry build of a dense region, literal hidden-face test against the
// grid; the build of every region of a piece of the frame benchmark's hills
// (what the game does when the camera crosses a region border, printed per
// region); loading a large world file against a plain sequential read of the
// same file. Prints both ratios after the runs.

#include "BenchReport.h"
#include "MachineLoad.h"
#include "gl/VBOSet.h"
#include "world/CubeType.h"
#include "world/CubeTypeManager.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/RegionGeometryAhead.h"
#include "world/WorldIndexator.h"
#include "world/RegionSight.h"
#include "world/WorldRegion.h"
#include "world_recipes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

IndexedWorld* world = nullptr;
std::vector<CubeZone> denseZones;
// The zone lists of the hills' regions, each as its region holds it.
std::vector<std::vector<CubeZone>> hillsRegions;
std::string worldPath;

// Building and destroying the set both fall inside the timed loop, as does the vertex count, in
// the literal and the indexed run alike.
void buildDense(benchmark::State& state, bool literal) {
  size_t nbQuadVertices = 0;
  for (auto _ : state) {
    VBOSet set;
    WorldRegion::appendZonesGeometry(set, denseZones, literal);
    // Restarting at zero makes the counter describe one build, not the sum over iterations. With
    // four vertices a quad, 4000 vertices are reported as 1000 quads.
    nbQuadVertices = 0;
    for (const auto& group : set.groups) nbQuadVertices += group.second.verticesQuadVect.size();
    benchmark::DoNotOptimize(nbQuadVertices);
  }
  state.counters["zones"] = static_cast<double>(denseZones.size());
  state.counters["quads"] = static_cast<double>(nbQuadVertices / 4);
}

void BM_GeometryLiteral(benchmark::State& state) { buildDense(state, true); }
void BM_GeometryIndexed(benchmark::State& state) { buildDense(state, false); }

// As WorldRegion::build: the zones' geometry, then the upload (no GL here).
void BM_HillsRegionBuild(benchmark::State& state) {
  int64_t nbVertices = 0;
  for (auto _ : state) {
    nbVertices = 0;
    for (const std::vector<CubeZone>& zones : hillsRegions) {
      VBOSet set;
      WorldRegion::appendZonesGeometry(set, zones, false);
      nbVertices += set.build().nbVertices;
    }
    benchmark::DoNotOptimize(nbVertices);
  }
  state.counters["regions"] = static_cast<double>(hillsRegions.size());
  state.counters["vertices"] = static_cast<double>(nbVertices);
  state.counters["per_region"] =
      benchmark::Counter(static_cast<double>(hillsRegions.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The region pass's sight of each region (cells filled by occluders and the
// faces their open cells join), every picture taken as opaque: it is made
// with the region's geometry.
void BM_HillsRegionSight(benchmark::State& state) {
  for (int i = 0; i < cubeTypeManager->getNbCubeType(); ++i) cubeTypeManager->getCubeType(i)->loadTextures();
  int64_t nbConnections = 0;
  for (auto _ : state) {
    for (const std::vector<CubeZone>& zones : hillsRegions) {
      const Float3 c = zones.front().center;
      const Float3 corner(std::floor(c.x() / 320.f) * 320.f, std::floor(c.y() / 320.f) * 320.f,
                          std::floor(c.z() / 320.f) * 320.f);
      nbConnections += regionSight(zones, corner, 320.f, [](uint32_t) { return true; })->connections;
    }
    benchmark::DoNotOptimize(nbConnections);
  }
  state.counters["per_region"] =
      benchmark::Counter(static_cast<double>(hillsRegions.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What is left of the build when the region's geometry was collected ahead:
// the random texture offsets and the upload.
void BM_HillsRegionFinishAhead(benchmark::State& state) {
  for (int i = 0; i < cubeTypeManager->getNbCubeType(); ++i) cubeTypeManager->getCubeType(i)->loadTextures();
  int64_t nbVertices = 0;
  std::vector<std::unique_ptr<RegionGeometryAhead>> ahead(hillsRegions.size());
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t r = 0; r < hillsRegions.size(); ++r) ahead[r] = RegionGeometryAhead::collect(hillsRegions[r]);
    state.ResumeTiming();
    nbVertices = 0;
    for (size_t r = 0; r < hillsRegions.size(); ++r) nbVertices += ahead[r]->take(hillsRegions[r])->build().nbVertices;
    benchmark::DoNotOptimize(nbVertices);
  }
  state.counters["vertices"] = static_cast<double>(nbVertices);
  state.counters["per_region"] = benchmark::Counter(static_cast<double>(hillsRegions.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

int64_t fileSize() {
  FILE* file = std::fopen(worldPath.c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  const int64_t size = std::ftell(file);
  std::fclose(file);
  return size;
}

void BM_PlainRead(benchmark::State& state) {
  // Allocated once, outside the loop, so the timing covers opening, reading and closing but not
  // the 1 MiB buffer.
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    FILE* file = std::fopen(worldPath.c_str(), "rb");
    size_t total = 0, n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) total += n;
    std::fclose(file);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * fileSize());
}

void BM_LoadWorld(benchmark::State& state) {
  for (auto _ : state) {
    // Emptying the world left by the previous iteration is kept out of the measured time.
    state.PauseTiming();
    world->clearAllRegions();
    world->getCubeTypeManager().clear();
    state.ResumeTiming();
    world->loadWorldFrom(worldPath);
  }
  state.SetBytesProcessed(state.iterations() * fileSize());
}

BENCHMARK(BM_GeometryLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HillsRegionBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HillsRegionSight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HillsRegionFinishAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

// The non-empty regions of 4 x 4 regions of the frame benchmark's hills; their
// type indices stay valid, as the dense region adds the same types again.
std::vector<std::vector<CubeZone>> hillsRegionZones(IndexedWorld& benchWorld) {
  worldRecipes::frameBench(benchWorld, 4);
  std::vector<std::vector<CubeZone>> regions;
  for (const auto& region : benchWorld.getWorldIndexator().regions())
    if (region != nullptr && !region->zones().empty()) regions.push_back(region->zones());
  return regions;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::ostream report(std::cout.rdbuf());
  // The world's own log lines would drown the report.
  std::ostringstream log;
  std::cout.rdbuf(log.rdbuf());

  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  int status = 0;
  {
    IndexedWorld benchWorld(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    world = &benchWorld;
    worldPath = "/tmp/world_bench_" + std::to_string(getpid()) + ".dat";
    worldRecipes::benchmark(benchWorld);
    if (!benchWorld.saveWorldAs(worldPath)) return 1;
    benchWorld.clearAllRegions();
    benchWorld.getCubeTypeManager().clear();
    hillsRegions = hillsRegionZones(benchWorld);
    benchWorld.clearAllRegions();
    benchWorld.getCubeTypeManager().clear();
    denseZones = worldRecipes::denseRegion(worldRecipes::addDemoTypes(benchWorld));
    report << "dense region: " << denseZones.size() << " zones; world file: " << fileSize() / (1 << 20) << " MiB\n";

    CapturingReporter reporter;
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(report, reporter, "geometry build, literal time / indexed time", "BM_GeometryLiteral",
               "BM_GeometryIndexed", 20.0);
    printRatio(report, reporter, "world load speed / plain read speed", "BM_PlainRead", "BM_LoadWorld", 0.5);
    report << "machine: " << machineLoad() << "\n";
    std::remove(worldPath.c_str());
    world = nullptr;
  }
  setCubeTextureSource(nullptr);
  std::cout.rdbuf(report.rdbuf());
  benchmark::Shutdown();
  return status;
}
