/*
 * Builds a region's geometry early without its random offsets and hands it over later only if the
 * cube types and the shadow switch still match. readTypes takes the snapshot both times: collect
 * stores it beside the geometry, and take compares it with a new one. Offsets are applied after
 * the last comparison, so a refusal draws none.
 */
#include "world/RegionGeometryAhead.h"

#include "world/CubeType.h"
#include "world/CubeTypeManager.h"
#include "world/CubeZone.h"
#include "world/WorldRegion.h"

namespace {
int64_t nbAlive = 0;
}  // namespace

RegionGeometryAhead::RegionGeometryAhead() { nbAlive += 1; }

RegionGeometryAhead::~RegionGeometryAhead() { nbAlive -= 1; }

int64_t RegionGeometryAhead::getNbAlive() { return nbAlive; }

bool RegionGeometryAhead::readTypes(const std::vector<CubeZone>& zones, std::vector<TypeState>& types) {
  types.clear();
  std::vector<bool> seen(static_cast<size_t>(cubeTypeManager->getNbCubeType()), false);
  for (const CubeZone& zone : zones) {
    if (zone.cubeTypeIndex < 0) return false;
    // The validity test comes first because seen has entries for existing types only. Listing each
    // type at its first use gives the same order for the same zones, which lets take compare entry
    // by entry.
    if (!cubeTypeManager->isValidIndex(zone.cubeTypeIndex) || seen[static_cast<size_t>(zone.cubeTypeIndex)]) continue;
    seen[static_cast<size_t>(zone.cubeTypeIndex)] = true;
    // Peeking avoids getCubeType, which would mark the type as used this frame.
    const CubeType& type = cubeTypeManager->peekCubeType(zone.cubeTypeIndex);
    if (!type.areTexturesLoaded()) return false;
    TypeState state{zone.cubeTypeIndex, type.textureRepeat, type.textureFullScale, type.textureFixedOffset, {}};
    for (int face = 0; face < NB_CUBE_FACES; ++face)
      for (bool shadowed : {false, true}) state.textureNames.push_back(type.faceTextureName(face, shadowed));
    // The shadow texture matters only while shadows are on; take has compared the switch before it
    // gets here.
    if (shadowsEnabled) state.textureNames.push_back(type.shadowTextureName());
    types.push_back(std::move(state));
  }
  return true;
}

std::unique_ptr<RegionGeometryAhead> RegionGeometryAhead::collect(const std::vector<CubeZone>& zones) {
  auto ahead = std::make_unique<RegionGeometryAhead>();
  if (!readTypes(zones, ahead->types)) return nullptr;
  ahead->nbCubeTypes = cubeTypeManager->getNbCubeType();
  ahead->withShadows = shadowsEnabled;
  ahead->set = std::make_unique<VBOSet>();
  WorldRegion::appendZonesGeometry(*ahead->set, zones, false, &ahead->offsets);
  return ahead;
}

std::unique_ptr<VBOSet> RegionGeometryAhead::take(const std::vector<CubeZone>& zones) {
  if (nbCubeTypes != cubeTypeManager->getNbCubeType() || withShadows != shadowsEnabled) return nullptr;
  std::vector<TypeState> now;
  if (!readTypes(zones, now) || now.size() != types.size()) return nullptr;
  for (size_t i = 0; i < now.size(); ++i) {
    const TypeState& a = now[i];
    const TypeState& b = types[i];
    if (a.index != b.index || a.repeat != b.repeat || a.fullScale != b.fullScale || a.fixedOffset != b.fixedOffset ||
        a.textureNames != b.textureNames)
      return nullptr;
  }
  // The build marks the types of its zones used this frame.
  for (const CubeZone& zone : zones)
    if (cubeTypeManager->isValidIndex(zone.cubeTypeIndex)) cubeTypeManager->getCubeType(zone.cubeTypeIndex);
  offsets.apply(*set);
  // Ownership passes to the caller, so the geometry can be taken once.
  return std::move(set);
}
