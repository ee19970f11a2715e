// The cost of the editor's undo record on a large world: one region
// generation ('g') on a 32 x 32 landscape at the finest settings (about 1.6
// million zones), through the editor (recorded as an undo step) against the
// same generation alone. Prints the ratio, the bytes the history holds per
// step, and the machine's load.

#include "BenchReport.h"
#include "editor/Editor3D.h"
#include "generation/Editor3DWorldGeneration.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/StdRand.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<IndexedWorld> world;
int64_t nbZones = 0;
// Inside the landscape, on a hill: the regions touched hold many zones.
const Int3 CURSOR(40, 10, 40);

void BM_GenerateRegionAlone(benchmark::State& state) {
  for (auto _ : state) generateRandomAt(*world, CURSOR, 32, 0, 1, 0);
}

void BM_GenerateRegionRecorded(benchmark::State& state) {
  Editor3D editor(nullptr, world.get());
  editor.cursor = CURSOR;
  for (auto _ : state) editor.handleKey('g', 2, EditorHeldKeys());
  state.counters["held bytes per step"] =
      static_cast<double>(editor.history.heldBytes()) / static_cast<double>(editor.history.nbUndoSteps());
}

BENCHMARK(BM_GenerateRegionAlone)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GenerateRegionRecorded)->Unit(benchmark::kMillisecond)->Iterations(20);

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string line;
  std::getline(file, line);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::ostream report(std::cout.rdbuf());
  std::ostringstream log;
  std::cout.rdbuf(log.rdbuf());
  if (chdir(CUBEWORLD_DEMO_DIR) != 0) return 1;
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  world = std::make_unique<IndexedWorld>(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
  world->addCubeType({"a.png", "a.png", "a.png", "a.png", "a.png", "a.png"}, true, true, true, true);
  world->addCubeType({"b.png", "b.png", "b.png", "b.png", "b.png", "b.png"}, true, true, true, true);
  generationSettings() = GenerationSettings{1, 1000, 4};
  generateHeightmapWorld(*world, Int3(0, -6, 0), 32, 0, 1, 32);
  for (const auto& region : world->getWorldIndexator().regions())
    if (region) nbZones += static_cast<int64_t>(region->zones().size());
  generationSettings() = GenerationSettings{};
  report << "world: " << nbZones << " zones, " << world->getWorldIndexator().getNbCells() << " table cells\n";

  CapturingReporter reporter;
  reporter.SetOutputStream(&report);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(report, reporter, "one region generation, recorded time / alone time",
             "BM_GenerateRegionRecorded/iterations:20", "BM_GenerateRegionAlone/iterations:20",
             "<= 50: the record walks the region table once, the generation touches a few regions");
  report << "load average (/proc/loadavg): " << loadAverage() << "\n";
  world.reset();
  setCubeTextureSource(nullptr);
  std::cout.rdbuf(report.rdbuf());
  benchmark::Shutdown();
  return 0;
}
