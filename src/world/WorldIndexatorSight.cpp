// The regions' sight in the region pass: which regions open space may show
// from the eye.

#include "world/WorldIndexator.h"

#include "render/WorldDisplay.h"
#include "world/RegionPassSight.h"
#include "world/RegionSight.h"
#include "world/WorldRegion.h"

#include <cstdlib>
#include <iostream>

namespace {

// Test switch CUBEWORLD_TEST_SIGHT_REPORT: a line on standard error whenever
// the number of regions in view or of those left out changes.
void reportSight(int64_t nbInView, int64_t nbLeftOut) {
  static const bool reports = [] {
    const char* value = std::getenv("CUBEWORLD_TEST_SIGHT_REPORT");
    return value != nullptr && value[0] != '\0';
  }();
  static int64_t lastInView = -1, lastLeftOut = -1;
  if (!reports || (nbInView == lastInView && nbLeftOut == lastLeftOut)) return;
  lastInView = nbInView;
  lastLeftOut = nbLeftOut;
  std::cerr << "Region sight: " << nbInView << " regions in view, " << nbLeftOut << " left out" << std::endl;
}

}  // namespace

void WorldIndexator::makeRegionSight(Int3 posIndex, WorldRegion& region) {
  if (region.vboSet == nullptr || region.sight != nullptr) return;
  Float3 corner;
  for (int a = 0; a < 3; ++a) corner[a] = static_cast<float>(tableRegionOrigin[a] + posIndex[a]) * regionSize;
  WorldDisplay& screen = *display;
  const bool allOpaque = screen.sightFault() == SightFault::OPAQUE_BLENDED;
  region.sight = regionSight(region.zones(), corner, regionSize, [&screen, allOpaque](uint32_t texture) {
    return allOpaque || screen.isTextureOpaque(texture);
  });
}

void WorldIndexator::hideUnseenRegions(std::vector<PassRegion>& pass) const {
  Int3 from, to;
  nearRange(from, to);
  const std::unique_ptr<RegionPassSight> sight = RegionPassSight::walkFrom(*this, *display, from, to);
  int64_t nbInView = 0, nbLeftOut = 0;
  for (PassRegion& r : pass) {
    if (!r.inView) continue;
    nbInView += 1;
    if (sight != nullptr) r.seen = sight->geometryMayShow(r.posIndex, *r.region);
    if (!r.seen) nbLeftOut += 1;
  }
  reportSight(nbInView, nbLeftOut);
}
