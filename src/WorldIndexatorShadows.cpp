/*
 * Computes static shadows region by region, for the whole table or for the region around one
 * point. Both ways gather the zones that may cast shadows into a column of regions, then give each
 * region those zones and a light placed relative to its own centre.
 */
#include "WorldIndexator.h"

#include "StaticShadowCaster.h"
#include "WorldRegion.h"

#include <iostream>

namespace {

const Float3 LIGHT_OFFSET(-3000.f, 10000.f, -3000.f);

}  // namespace

// Takes the full height of the column and of its x - 1 and z - 1 neighbours, the sides on which
// LIGHT_OFFSET puts the light. At x = 0 or z = 0 that neighbour is left out.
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
  // Adding the origin turns a table index into a world region number. Origin -4, index 1 and
  // regionSize 100 give (-3 + 0.5) * 100 = -250.
  for (int a = 0; a < 3; ++a) centre[a] = (static_cast<float>(tableRegionOrigin[a] + posIndex[a]) + 0.5f) * regionSize;
  return centre + LIGHT_OFFSET;
}

void WorldIndexator::computeShadowsAll() {
  std::cout << "Calculating shadows ... please wait ..." << std::endl;
  for (int i = 0; i < tableRegionSize.x(); ++i)
    for (int k = 0; k < tableRegionSize.z(); ++k) {
      const std::vector<CubeZone*> occluders = collectOccluders(i, k);
      // One index of the column's occluders serves all its layers.
      StaticShadowCaster caster(occluders);
      for (int j = 0; j < tableRegionSize.y(); ++j) {
        // Flushed without a line end, so the region's name shows while its work is still running.
        std::cout << "Region " << i << "x" << j << "x" << k << " " << std::flush;
        if (WorldRegion* region = findRegion(Int3(i, j, k)))
          region->computeShadows(caster, regionLightPosition(Int3(i, j, k)));
        std::cout << std::endl;
      }
    }
  std::cout << "... calculating shadows done." << std::endl;
}

void WorldIndexator::computeShadowsAt(Float3 point) {
  const Int3 p = getPosIndex(point);
  // A point outside the table has no region to index, so nothing is computed or printed.
  if (!isValidIndex(p)) return;
  std::cout << "Calculating shadows for region " << p.x() << "x" << p.y() << "x" << p.z() << ":" << std::endl;
  const std::vector<CubeZone*> occluders = collectOccluders(p.x(), p.z());
  if (WorldRegion* region = findRegion(p)) region->computeShadows(occluders, regionLightPosition(p));
  std::cout << std::endl << "Calculating shadows done." << std::endl;
}
