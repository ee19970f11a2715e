/*
 * Records which quads belong to which zone while geometry is collected; apply later draws the
 * offsets of each recorded zone and rewrites the quads' texture coordinates in place.
 */
#include "world/DeferredTextureOffsets.h"

#include "core/Fatal.h"
#include "gl/VBOSet.h"
#include "world/CubeZone.h"

void DeferredTextureOffsets::beginZone(Float3 scale) { zoneScales.push_back(scale); }

void DeferredTextureOffsets::addQuad(uint32_t texture, int32_t firstVertex, int pair, const Float2 base[4]) {
  // A quad is tied to the last zone by index, so beginZone has to come first.
  CHECK(!zoneScales.empty() && pair >= 0 && pair < 3);
  quads.push_back(Quad{
      texture, firstVertex, static_cast<uint32_t>(zoneScales.size() - 1), pair, {base[0], base[1], base[2], base[3]}});
}

void DeferredTextureOffsets::apply(VBOSet& set) const {
  std::vector<std::array<Float2, 3>> offsets(zoneScales.size());
  for (size_t z = 0; z < zoneScales.size(); ++z) offsets[z] = drawTextureOffsets(zoneScales[z]);
  for (const Quad& quad : quads) {
    std::vector<Float2>& texCoords = set.getGroup(quad.texture).texCoordQuadVect;
    CHECK(quad.firstVertex >= 0 && static_cast<size_t>(quad.firstVertex) + 4 <= texCoords.size());
    const Float2 offset = offsets[quad.zone][static_cast<size_t>(quad.pair)];
    for (size_t k = 0; k < 4; ++k) {
      const Float2 moved(quad.base[k].x() + offset.x(), quad.base[k].y() + offset.y());
      // The offset goes on before the flip: v 0.25 with offset 0.5 becomes 1 - 0.75 = 0.25.
      texCoords[static_cast<size_t>(quad.firstVertex) + k] = Float2(moved.x(), 1.f - moved.y());
    }
  }
}
