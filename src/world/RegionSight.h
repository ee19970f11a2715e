#pragma once

#include "core/BasicVector.h"
#include "world/CubeZone.h"
#include "world/RegionCells.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Whether a texture has no alpha, so that a face drawn with it at full
// colour alpha replaces whatever lies behind it.
using TextureOpacity = std::function<bool(uint32_t texture)>;

// What open space does inside one region: the cells its occluders fill and
// which of its faces the open cells join. Made with the region's geometry
// and dropped with it.
struct RegionSight {
  // Set when a zone of the region may hide faces of the others without
  // hiding what lies behind it (a solid zone that is no occluder): a face
  // hidden by it is not drawn, so the region may be seen through anywhere.
  bool seeThrough = false;
  // Face pairs joined by open cells (every pair while seeThrough).
  uint16_t connections = ALL_REGION_FACE_PAIRS;
  RegionCells filled;
};

// An occluder hides what lies behind it from every side: a zone of a known
// type whose every face picture (shadowed or not) is opaque, with a positive
// size, whose box lies on whole cubes inside the region (regionMin to
// regionMax, inclusive). Its faces not drawn are then hidden by solid zones
// of the region that, being occluders too, cover the whole face.
bool zoneOccludes(const CubeZone& zone, Float3 regionMin, Float3 regionMax, const TextureOpacity& opaque);

// The sight of a region's zones; regionMin is the region's lowest corner.
// Regions of another edge than 32 cubes are seen through.
std::unique_ptr<RegionSight> regionSight(const std::vector<CubeZone>& zones, Float3 regionMin, float regionSize,
                                         const TextureOpacity& opaque);
