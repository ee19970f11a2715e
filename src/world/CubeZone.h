#pragma once

#include "core/BasicVector.h"
#include "world/ShadowTriangleLists.h"

#include <array>
#include <cstdint>
#include <vector>

class DeferredTextureOffsets;
class HiddenFaceTest;
class VBOSet;
class WorldFileReader;
class WorldFileWriter;

// Shadow data uses the axis order: -x, +x, -y, +y, -z, +z.
constexpr int NB_SHADOW_FACES = static_cast<int>(ShadowTriangleLists::NB_FACES);

// Shadow triangles are drawn while this is set (the options menu switches
// it; all region geometry must be dropped after a switch).
extern bool shadowsEnabled;

// A new number for every zone made in this process.
uint64_t nextCubeZoneIdentity();

// An axis-aligned box of cubes of one cube type (a "cube aggregate"). A
// value type: regions hold zones by value.
class CubeZone {
 public:
  // Smallest record in a world file: centre, size, type, reserved and six
  // empty face blocks.
  static constexpr int64_t MIN_RECORD_SIZE = 12 + 12 + 4 + 4 + NB_SHADOW_FACES * 4;

  CubeZone() = default;
  CubeZone(Float3 center_, Float3 size_, int32_t cubeTypeIndex_)
      : cubeTypeIndex(cubeTypeIndex_), center(center_), size(size_) {}

  // Replaces this zone by the next record of the file.
  void read(WorldFileReader& reader);
  void write(WorldFileWriter& writer) const;

  Float3 getHalf() const { return size * 0.5f; }
  Float3 getMin() const { return center - getHalf(); }
  Float3 getMax() const { return center + getHalf(); }

  // Inclusive bounds; only zones of a valid collidable type are solid.
  bool containsPoint(Float3 p) const;
  // Walks from start towards end in unit steps, at most the segment's length.
  bool intersectSegment(Float3 start, Float3 end, Float3& hit) const;

  // Appends this zone's visible quads and its shadow triangles. The zone
  // list is that of the zone's region (it may hold the zone itself); this
  // form runs the literal hidden-face test over it.
  void buildGeometry(VBOSet& builder, const std::vector<CubeZone>& zones) const;
  // With `deferred`, random texture offsets are not drawn but left to it.
  void buildGeometry(VBOSet& builder, const HiddenFaceTest& hiddenFaces,
                     DeferredTextureOffsets* deferred = nullptr) const;

  int32_t cubeTypeIndex = 0;
  Float3 center;
  Float3 size;
  // Kept as read, 0 in new zones.
  int32_t reserved = 0;
  // Every three points one triangle, relative to the centre, axis order;
  // read shadowTriangles[face], replace a list with shadowTriangles.set.
  ShadowTriangleLists shadowTriangles;
  std::array<bool, NB_SHADOW_FACES> faceAwayFromLight{};
  // Identity in memory only (not saved): copies keep it, so the undo
  // history finds the zones a step added wherever its copies went.
  uint64_t identity = nextCubeZoneIdentity();

 private:
  // The six face blocks of a record that lies entirely in the reader's
  // buffer, consumed; false (nothing consumed) otherwise.
  bool readBufferedFaces(WorldFileReader& reader);
};

// The four corners and texture coordinates of each face of a box with half
// extent h and texture scale s, before any offset and the v flip.
struct CubeFaceQuad {
  Float3 corners[4];
  Float2 texCoords[4];
};
std::array<CubeFaceQuad, 6> cubeBoxFaces(Float3 h, Float3 s);
// The random texture offsets (u, v) of a zone with texture scale s for its
// face pairs Top/Bottom, Front/Back, Left/Right, drawn from the process-wide
// sequence: two values per pair, v first.
std::array<Float2, 3> drawTextureOffsets(Float3 s);
