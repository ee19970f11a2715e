#pragma once

#include "core/BasicVector.h"
#include "world/CellBox.h"

#include <cstdint>
#include <vector>

class CubeTypeManager;
class IndexedWorld;
class WorldIndexator;

// What a copy or a cut took from a box of cells: the parts of the zones
// inside it, as cells, with their cube types (shadow data is not taken),
// and the script objects in it (position and type number), all relative to
// the box's minimum corner.
class BoxClipboard {
 public:
  struct Zone {
    CellBox cells;
    int32_t cubeTypeIndex = 0;
    // The type at that index when copied: a type removed since, or made
    // anew by a load, is another.
    uint64_t cubeTypeIdentity = 0;
  };
  struct Object {
    Float3 offset;
    int32_t id = 0;
  };

  // Takes the content of the box (which must not be flat), replacing what
  // was held. Zones of a type that does not exist (neither drawn nor solid)
  // are left out. The box's minimum corner becomes the anchor.
  void copyFrom(const WorldIndexator& indexator, const CubeTypeManager& types, const CellBox& box);
  bool isFilled() const { return filled; }
  // The copied box's size in cells.
  Int3 getSize() const { return size; }

  // The index of the first cube type of the held zones that is no longer
  // the one copied, or -1 when all of them still exist.
  int firstMissingCubeType(const CubeTypeManager& types) const;
  // Files the zones (split at region borders) and the objects with the
  // box's minimum corner at `corner`, which becomes the anchor. False, with
  // nothing changed, when the world cannot hold the box there.
  bool pasteInto(IndexedWorld& world, Int3 corner);
  // Where a stacked paste goes: the anchor moved by the box's size along
  // the step (one axis, +1 or -1).
  Int3 nextCorner(Int3 step) const;

  std::vector<Zone> zones;
  std::vector<Object> objects;
  // The minimum corner of the box where it was copied or last pasted.
  Int3 anchor;

 private:
  bool filled = false;
  Int3 size;
};
