/*
 * Sorts the zones of one region into occluders, whose cells it marks as filled, and the rest, then
 * asks the filled cells which region faces the open ones still join. One solid zone that is no
 * occluder ends the work early and leaves the region seen through. zoneOccludes puts a single zone
 * to the same tests. Whether a texture is opaque is left to the caller's function.
 */
#include "world/RegionSight.h"

#include "world/CubeType.h"
#include "world/CubeTypeManager.h"

#include <cmath>

namespace {

constexpr float CUBE = 10.f;

// The cube index of a coordinate lying on a cube border, or false.
bool wholeCube(float coordinate, float regionMin, int& cube) {
  // With regionMin 100, the coordinate 130 gives q = 3 and cube 3, while 135 gives 3.5 and is
  // refused. A q equal to EDGE is allowed because a box may end on the region's upper border; the
  // negated test also refuses NaN.
  const float q = (coordinate - regionMin) / CUBE;
  if (!(q >= 0.f && q <= static_cast<float>(RegionCells::EDGE)) || std::floor(q) != q) return false;
  // The division may round a coordinate just off a border to a whole q, so the border is computed
  // back and compared.
  if (regionMin + q * CUBE != coordinate) return false;
  cube = static_cast<int>(q);
  return true;
}

bool typeIsOpaque(const CubeType& type, const TextureOpacity& opaque) {
  if (!type.areTexturesLoaded()) return false;
  for (int f = 0; f < NB_CUBE_FACES; ++f) {
    if (type.textureFace[static_cast<size_t>(f)] == nullptr ||
        type.textureFaceShadowed[static_cast<size_t>(f)] == nullptr)
      return false;
    if (!opaque(type.faceTextureName(f, false)) || !opaque(type.faceTextureName(f, true))) return false;
  }
  return true;
}

// The cells of an occluder's box, relative to the region.
bool occluderCells(const CubeZone& zone, Float3 regionMin, Float3 regionMax, Int3& lo, Int3& hi) {
  const Float3 min = zone.getMin(), max = zone.getMax();
  for (int a = 0; a < 3; ++a) {
    if (!(min[a] < max[a] && min[a] >= regionMin[a] && max[a] <= regionMax[a])) return false;
    if (!wholeCube(min[a], regionMin[a], lo[a]) || !wholeCube(max[a], regionMin[a], hi[a])) return false;
  }
  return true;
}

bool isSolid(const CubeZone& zone) {
  return cubeTypeManager->isValidIndex(zone.cubeTypeIndex) &&
         cubeTypeManager->getCubeType(zone.cubeTypeIndex)->collidable;
}

}  // namespace

bool zoneOccludes(const CubeZone& zone, Float3 regionMin, Float3 regionMax, const TextureOpacity& opaque) {
  if (!cubeTypeManager->isValidIndex(zone.cubeTypeIndex)) return false;
  Int3 lo, hi;
  if (!occluderCells(zone, regionMin, regionMax, lo, hi)) return false;
  return typeIsOpaque(*cubeTypeManager->getCubeType(zone.cubeTypeIndex), opaque);
}

std::unique_ptr<RegionSight> regionSight(const std::vector<CubeZone>& zones, Float3 regionMin, float regionSize,
                                         const TextureOpacity& opaque) {
  auto sight = std::make_unique<RegionSight>();
  if (regionSize != CUBE * static_cast<float>(RegionCells::EDGE)) {
    sight->seeThrough = true;
    return sight;
  }
  const Float3 regionMax = regionMin + Float3(regionSize, regionSize, regionSize);
  // Per type: -1 not asked yet, else whether its pictures are all opaque.
  std::vector<signed char> opaqueTypes(static_cast<size_t>(cubeTypeManager->getNbCubeType()), -1);
  for (const CubeZone& zone : zones) {
    Int3 lo, hi;
    if (cubeTypeManager->isValidIndex(zone.cubeTypeIndex) && occluderCells(zone, regionMin, regionMax, lo, hi)) {
      // Kept per type for this call, since many zones may share a type and each answer asks about
      // two textures a face.
      signed char& known = opaqueTypes[static_cast<size_t>(zone.cubeTypeIndex)];
      if (known < 0) known = typeIsOpaque(*cubeTypeManager->getCubeType(zone.cubeTypeIndex), opaque) ? 1 : 0;
      if (known == 1) {
        sight->filled.fill(lo, hi);
        continue;
      }
    }
    // A zone that is neither occluder nor solid just leaves its cells open.
    if (isSolid(zone)) {
      sight->seeThrough = true;
      return sight;
    }
  }
  sight->connections = sight->filled.faceConnections();
  return sight;
}
