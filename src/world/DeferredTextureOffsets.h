#pragma once

#include "core/BasicVector.h"

#include <array>
#include <cstdint>
#include <vector>

class VBOSet;

// The random texture offsets of a region's geometry collected before their
// time: the zones whose pictures take random offsets leave their quads'
// texture coordinates without them, and the offsets are drawn later from
// the process-wide sequence, zone by zone in the order the zones were built,
// exactly as building then would have drawn them.
class DeferredTextureOffsets {
 public:
  // A zone with random offsets and texture scale s, before its faces.
  void beginZone(Float3 scale);
  // A quad of the zone begun last, just appended to the group of `texture`
  // at `firstVertex`; its face pair (Top/Bottom 0, Front/Back 1,
  // Left/Right 2) and texture coordinates before offset and v flip.
  void addQuad(uint32_t texture, int32_t firstVertex, int pair, const Float2 base[4]);
  // Draws every zone's offsets and writes its quads' texture coordinates.
  void apply(VBOSet& set) const;

  size_t getNbZones() const { return zoneScales.size(); }

 private:
  struct Quad {
    uint32_t texture;
    int32_t firstVertex;
    uint32_t zone;
    int pair;
    std::array<Float2, 4> base;
  };
  std::vector<Float3> zoneScales;
  std::vector<Quad> quads;
};
