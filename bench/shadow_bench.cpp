// Static shadows: the reference computation against the indexed one on one
// dense heightmap region (occluders from its three columns), then
// computeShadowsAll on landscapes of the demo height map as the editor
// makes them (32 x 32 regions by default, 8 x 8 on request): at the
// editor's default settings on one thread and on all, and at the finest
// settings on all.
//
//   shadow_bench [8|32] [--no-finest]
//
// Prints the counts, the times, the ratios against their goals and the
// machine's load. Results that differ (reference against indexed, one
// thread against all) fail the run.

#include "core/Clock.h"
#include "generation/Editor3DWorldGeneration.h"
#include "MachineLoad.h"
#include "core/WorkerPool.h"
#include "shadows/CubeZoneStaticShadows.h"
#include "shadows/StaticShadowCaster.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/StdRand.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "world_recipes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

double seconds(int64_t fromMicroseconds) {
  return static_cast<double>(monotonicMicroseconds() - fromMicroseconds) * 1e-6;
}

bool sameShadows(const std::vector<CubeZone>& a, const std::vector<CubeZone>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t f = 0; f < NB_SHADOW_FACES; ++f) {
      const ShadowTriangleLists::Face p = a[i].shadowTriangles[f];
      const ShadowTriangleLists::Face q = b[i].shadowTriangles[f];
      if (a[i].faceAwayFromLight[f] != b[i].faceAwayFromLight[f] || p.size() != q.size() ||
          (!p.empty() && std::memcmp(p.data(), q.data(), p.size() * sizeof(Float3)) != 0))
        return false;
    }
  return true;
}

size_t nbPoints(const std::vector<CubeZone>& zones) {
  size_t n = 0;
  for (const CubeZone& zone : zones)
    n += zone.shadowTriangles.totalSize();
  return n;
}

// Region (1, 0, 1) of a 2 x 2-region heightmap: its occluders are its own
// zones and those of regions (0, 0, 1) and (1, 0, 0), all dense.
int denseRegion(std::ostream& report) {
  IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
  worldRecipes::frameBench(world, 2);
  WorldIndexator& indexator = world.getWorldIndexator();
  const Int3 p = indexator.getPosIndex(Float3(480.f, 100.f, 480.f));
  const std::vector<CubeZone*> occluders = indexator.collectOccluders(p.x(), p.z());
  const Float3 light = indexator.regionLightPosition(p);
  WorldRegion::Edit edit = indexator.getRegion(p)->edit();
  std::vector<CubeZone>& zones = edit.zones();
  report << "dense region: " << zones.size() << " zones, " << occluders.size() << " occluders\n";

  const std::vector<CubeZone> original = zones;
  int64_t start = monotonicMicroseconds();
  for (CubeZone& zone : zones) computeStaticShadows(zone, occluders, light);
  const double literalTime = seconds(start);
  const std::vector<CubeZone> literal = zones;

  // The indexed path is timed over several runs, the best one counting.
  double indexedTime = 1e30;
  for (int run = 0; run < 5; ++run) {
    zones = original;
    start = monotonicMicroseconds();
    StaticShadowCaster caster(occluders);
    for (CubeZone& zone : zones) caster.compute(zone, light);
    indexedTime = std::min(indexedTime, seconds(start));
  }
  const bool same = sameShadows(literal, zones);
  report << std::fixed << std::setprecision(3) << "  reference: " << literalTime << " s, indexed: " << indexedTime
         << " s, " << nbPoints(zones) / 3 << " triangles, results " << (same ? "identical" : "DIFFERENT") << "\n"
         << std::setprecision(1) << "  reference time / indexed time: " << literalTime / indexedTime
         << " (goal >= 50)\n";
  return same ? 0 : 1;
}

// A landscape of n x n regions from the demo height map, dirt under grass,
// from the start of the random sequence.
std::unique_ptr<IndexedWorld> heightmapLandscape(int n, GenerationSettings settings) {
  auto world = std::make_unique<IndexedWorld>(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
  const worldRecipes::Types t = worldRecipes::addDemoTypes(*world);
  const GenerationSettings saved = generationSettings();
  generationSettings() = settings;
  stdRand().setState(1);
  generateHeightmapWorld(*world, Int3(0, -6, 0), 32, t.dirt, t.grass, n);
  generationSettings() = saved;
  return world;
}

size_t nbZonesOf(const WorldIndexator& indexator) {
  size_t n = 0;
  for (const auto& region : indexator.regions())
    if (region != nullptr) n += region->zones().size();
  return n;
}

size_t nbTrianglesOf(const WorldIndexator& indexator) {
  size_t n = 0;
  for (const auto& region : indexator.regions())
    if (region != nullptr) n += nbPoints(region->zones()) / 3;
  return n;
}

// computeShadowsAll on that many threads: its time, and its log in `log`.
double timedPass(WorldIndexator& indexator, int nbThreads, std::string& log) {
  std::ostringstream captured;
  std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
  indexator.shadowThreads = nbThreads;
  const int64_t start = monotonicMicroseconds();
  indexator.computeShadowsAll();
  const double time = seconds(start);
  std::cout.rdbuf(previous);
  log = captured.str();
  return time;
}

// One thread against all on `n` x `n` regions at the default settings:
// goal 0.5 x the cores up to 8 cores, rising to 6 on 15.
int threadRatio(std::ostream& report, int n, int nbThreads) {
  std::unique_ptr<IndexedWorld> world = heightmapLandscape(n, GenerationSettings{});
  WorldIndexator& indexator = world->getWorldIndexator();
  report << "landscape of " << n << " x " << n << " regions, default settings: " << nbZonesOf(indexator)
         << " zones, " << indexator.getNbCells() << " table cells\n"
         << "  before: " << machineLoad() << "\n";
  std::string oneLog, allLog;
  const double oneTime = timedPass(indexator, 1, oneLog);
  std::vector<std::vector<CubeZone>> one;
  for (const auto& region : indexator.regions())
    if (region != nullptr) one.push_back(region->zones());
  const double allTime = timedPass(indexator, nbThreads, allLog);
  bool same = oneLog == allLog;
  size_t r = 0;
  for (const auto& region : indexator.regions())
    if (region != nullptr) same = sameShadows(one[r++], region->zones()) && same;
  const double cores = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
  const double goal = std::min(0.5 * cores, 4.0 + (cores - 8.0) * 2.0 / 7.0);
  const double ratio = oneTime / allTime;
  report << std::fixed << std::setprecision(2) << "  computeShadowsAll on 1 thread: " << oneTime << " s, on "
         << nbThreads << " threads: " << allTime << " s, " << nbTrianglesOf(indexator)
         << " triangles, results and log " << (same ? "identical" : "DIFFERENT") << "\n"
         << "  one thread time / all threads time: " << ratio << " (goal >= " << goal << " on " << static_cast<int>(cores)
         << " cores: " << (ratio >= goal ? "met" : "NOT met") << ")\n"
         << "  after: " << machineLoad() << "\n";
  return same ? 0 : 1;
}

// The finest settings on all threads: goal under 40 s on 15 cores.
void finestLandscape(std::ostream& report, int n, int nbThreads) {
  std::unique_ptr<IndexedWorld> world = heightmapLandscape(n, GenerationSettings{1, 1000, 4});
  WorldIndexator& indexator = world->getWorldIndexator();
  report << "landscape of " << n << " x " << n << " regions, finest settings (1, 1000, 4): "
         << nbZonesOf(indexator) << " zones\n"
         << "  before: " << machineLoad() << "\n";
  std::string log;
  const double time = timedPass(indexator, nbThreads, log);
  report << std::fixed << std::setprecision(2) << "  computeShadowsAll on " << nbThreads << " threads: " << time
         << " s, " << nbTrianglesOf(indexator) << " triangles (goal < 40 s on 15 cores";
  if (n == 32 && sysconf(_SC_NPROCESSORS_ONLN) >= 15) report << ": " << (time < 40.0 ? "met" : "NOT met");
  report << ")\n"
         << "  after: " << machineLoad() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  int n = 32;
  bool finest = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-finest") == 0)
      finest = false;
    else if (std::strcmp(argv[i], "8") == 0 || std::strcmp(argv[i], "32") == 0)
      n = std::atoi(argv[i]);
    else {
      std::cerr << "usage: shadow_bench [8|32] [--no-finest]\n";
      return 2;
    }
  }
  std::ostream report(std::cout.rdbuf());
  // The world's own log lines would drown the report.
  std::ostringstream log;
  std::cout.rdbuf(log.rdbuf());
  // The height map is read from the working folder, as in the editor.
  if (chdir(CUBEWORLD_DEMO_DIR) != 0) return 1;
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  const int nbThreads = WorkerPool::threadsForMachine();
  int status = denseRegion(report);
  status |= threadRatio(report, n, nbThreads);
  if (finest) finestLandscape(report, n, nbThreads);
  setCubeTextureSource(nullptr);
  std::cout.rdbuf(report.rdbuf());
  return status;
}
