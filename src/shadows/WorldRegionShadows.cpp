// The static shadows of a region's zones: the region's part of the shadow
// passes.
#include "world/WorldRegion.h"

#include "core/Fatal.h"
#include "shadows/StaticShadowCaster.h"

#include <iostream>
#include <ostream>

// The edit stays open until the function returns, because computeZoneShadows checks that one is
// open. One caster serves all the zones, so the occluders are indexed once.
void WorldRegion::computeShadows(const std::vector<CubeZone*>& occluders, Float3 light) {
  Edit edit(*this);
  StaticShadowCaster caster(occluders);
  computeZoneShadows(caster, light, 0, cubeZones.size(), std::cout);
}

// Handles zones first to last - 1, so runs that meet at a bound share no zone; first == last does
// nothing.
void WorldRegion::computeZoneShadows(StaticShadowCaster& caster, Float3 light, size_t first, size_t last,
                                     std::ostream& log) {
  CHECK(nbOpenEdits > 0);
  CHECK(first <= last && last <= cubeZones.size());
  for (size_t i = first; i < last; ++i) {
    CubeZone& zone = cubeZones[i];
    log << "=" << std::flush;
    // A refused zone is only logged, and the loop goes on to the next.
    if (caster.compute(zone, light)) continue;
    log << std::endl
        << "Shadows not computed for the zone at (" << zone.center.x() << ", " << zone.center.y() << ", "
        << zone.center.z() << ") of size (" << zone.size.x() << ", " << zone.size.y() << ", " << zone.size.z()
        << "): its faces are too large" << std::endl;
  }
}
