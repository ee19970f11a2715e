#include "world/WorldIndexator.h"

#include "core/WorkerPool.h"
#include "shadows/StaticShadowCaster.h"
#include "render/WorkProgress.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace {

const Float3 LIGHT_OFFSET(-3000.f, 10000.f, -3000.f);
// A region's zones are split for the workers only where each run keeps
// enough zones to pay for its own caster.
constexpr size_t MIN_ZONES_PER_RUN = 64;

size_t shadowRunsFor(size_t nbZones, int nbThreads) {
  const size_t byZones = nbZones / MIN_ZONES_PER_RUN;
  const size_t byThreads = static_cast<size_t>(nbThreads) * 2;
  return std::max<size_t>(1, std::min(byZones, byThreads));
}

void printLog(size_t, const std::string& text) { std::cout << text << std::flush; }

}  // namespace

std::vector<CubeZone*> WorldIndexator::collectOccluders(int x, int z) const {
  std::vector<CubeZone*> occluders;
  // Cells that never held content have no region and no zone.
  auto collect = [&](Int3 posIndex) {
    if (WorldRegion* region = findRegion(posIndex)) region->collectZones(occluders);
  };
  for (int y = 0; y < tableRegionSize.y(); ++y) {
    collect(Int3(x, y, z));
    if (x - 1 >= 0) collect(Int3(x - 1, y, z));
    if (z - 1 >= 0) collect(Int3(x, y, z - 1));
  }
  return occluders;
}

Float3 WorldIndexator::regionLightPosition(Int3 posIndex) const {
  Float3 centre;
  for (int a = 0; a < 3; ++a) centre[a] = (static_cast<float>(tableRegionOrigin[a] + posIndex[a]) + 0.5f) * regionSize;
  return centre + LIGHT_OFFSET;
}

std::vector<WorldRegion::Edit> WorldIndexator::editAllRegions() {
  std::vector<WorldRegion::Edit> edits;
  for (const auto& region : tableRegions)
    if (region != nullptr) edits.push_back(region->edit());
  return edits;
}

// Columns go to the workers: a column's zones get their shadows from its
// own caster and are written by its worker only; every zone's box and type
// stay as they are until the pass ends. The columns' logs come out in
// column order, as one thread gives them.
void WorldIndexator::computeShadowsAll() {
  std::cout << "Calculating shadows ... please wait ..." << std::endl;
  // Every region is opened for the change here, before the workers start,
  // and closed after they end.
  const std::vector<WorldRegion::Edit> edits = editAllRegions();
  const int nbZ = tableRegionSize.z();
  const size_t nbColumns = static_cast<size_t>(tableRegionSize.x()) * static_cast<size_t>(nbZ);
  auto column = [&](size_t index, std::ostream& log) {
    const int i = static_cast<int>(index / static_cast<size_t>(nbZ));
    const int k = static_cast<int>(index % static_cast<size_t>(nbZ));
    const std::vector<CubeZone*> occluders = collectOccluders(i, k);
    // One index of the column's occluders serves all its layers.
    StaticShadowCaster caster(occluders);
    for (int j = 0; j < tableRegionSize.y(); ++j) {
      log << "Region " << i << "x" << j << "x" << k << " " << std::flush;
      if (WorldRegion* region = findRegion(Int3(i, j, k)))
        region->computeZoneShadows(caster, regionLightPosition(Int3(i, j, k)), 0, region->zones().size(), log);
      log << std::endl;
    }
  };
  const int64_t layers = tableRegionSize.y();
  WorkProgress progress(*display, "Shadows of all regions", static_cast<int64_t>(nbColumns) * layers);
  auto columnDone = [&](size_t index, const std::string& log) {
    printLog(index, log);
    progress.update(static_cast<int64_t>(index + 1) * layers);
  };
  auto waiting = [&](size_t nbFinished) { progress.update(static_cast<int64_t>(nbFinished) * layers); };
  WorkerPool pool(shadowThreads);
  pool.run(nbColumns, column, columnDone, waiting);
  std::cout << "... calculating shadows done." << std::endl;
}

// The region's zones go to the workers in runs of consecutive zones, each
// with a caster of its own.
void WorldIndexator::computeShadowsAt(Float3 point) {
  const Int3 p = getPosIndex(point);
  if (!isValidIndex(p)) return;
  std::cout << "Calculating shadows for region " << p.x() << "x" << p.y() << "x" << p.z() << ":" << std::endl;
  const std::vector<CubeZone*> occluders = collectOccluders(p.x(), p.z());
  if (WorldRegion* region = findRegion(p)) {
    const WorldRegion::Edit edit = region->edit();
    const size_t nbZones = region->zones().size();
    const size_t nbRuns = shadowRunsFor(nbZones, shadowThreads);
    const Float3 light = regionLightPosition(p);
    auto run = [&](size_t index, std::ostream& log) {
      StaticShadowCaster caster(occluders);
      region->computeZoneShadows(caster, light, nbZones * index / nbRuns, nbZones * (index + 1) / nbRuns, log);
    };
    // The region's share done is that of its runs of zones.
    WorkProgress progress(*display, "Shadows of the region", static_cast<int64_t>(nbRuns));
    auto runDone = [&](size_t index, const std::string& log) {
      printLog(index, log);
      progress.update(static_cast<int64_t>(index + 1));
    };
    auto waiting = [&](size_t nbFinished) { progress.update(static_cast<int64_t>(nbFinished)); };
    WorkerPool pool(std::min(shadowThreads, static_cast<int>(nbRuns)));
    pool.run(nbRuns, run, runDone, waiting);
  }
  std::cout << std::endl << "Calculating shadows done." << std::endl;
}
