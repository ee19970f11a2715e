// Static shadows: the reference computation against the indexed one on one
// dense heightmap region (occluders from its three columns), then
// computeShadowsAll on a landscape of regions x regions regions.
//
//   shadow_bench [REGIONS]     REGIONS: landscape side, 8 by default
//
// Prints the zone and occluder counts, both times of the region, their
// ratio (goal >= 50) and the time of the whole landscape. The two results
// of the region are compared point for point; a difference fails the run.

#include "Clock.h"
#include "CubeZoneStaticShadows.h"
#include "FakeCubeTextureSource.h"
#include "HeadlessWorldDisplay.h"
#include "IndexedWorld.h"
#include "StaticShadowCaster.h"
#include "WorldIndexator.h"
#include "WorldRegion.h"
#include "world_recipes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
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
  std::vector<CubeZone>& zones = indexator.getRegion(p)->cubeZones;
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

void landscape(std::ostream& report, int regions) {
  IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
  worldRecipes::frameBench(world, regions);
  WorldIndexator& indexator = world.getWorldIndexator();
  size_t nbZones = 0;
  for (const auto& region : indexator.tableRegions)
    if (region != nullptr) nbZones += region->cubeZones.size();
  const int64_t start = monotonicMicroseconds();
  indexator.computeShadowsAll();
  const double time = seconds(start);
  size_t nbTriangles = 0;
  for (const auto& region : indexator.tableRegions)
    if (region != nullptr) nbTriangles += nbPoints(region->cubeZones) / 3;
  report << "landscape of " << regions << " x " << regions << " regions: " << nbZones << " zones, "
         << indexator.getNbCells() << " table cells, " << nbTriangles << " triangles\n"
         << std::fixed << std::setprecision(2) << "  computeShadowsAll: " << time << " s\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int regions = argc > 1 ? std::atoi(argv[1]) : 8;
  if (regions < 1 || regions > 64) {
    std::cerr << "usage: shadow_bench [REGIONS]   (1 to 64)\n";
    return 2;
  }
  std::ostream report(std::cout.rdbuf());
  // The world's own log lines would drown the report.
  std::ostringstream log;
  std::cout.rdbuf(log.rdbuf());
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  const int status = denseRegion(report);
  landscape(report, regions);
  setCubeTextureSource(nullptr);
  std::cout.rdbuf(report.rdbuf());
  return status;
}
