#pragma once

#include "core/BasicVector.h"
#include "world/CellBox.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"

#include <cstdint>
#include <vector>

class WorldIndexator;

// Edits of the zones and objects inside a box of cells. A zone that lies
// partly inside is split: the part inside is what the edit takes or
// changes, the parts outside stay as new zones of its type (without shadow
// data, which belonged to the whole zone). Every changed region is told to
// the undo history first and drops its geometry.

// Bounds of an axis-aligned box in world units.
struct WorldBounds {
  Float3 min, max;
};

// How a zone's box meets a world box: not at all, wholly inside, or partly,
// with the part inside and up to six parts outside (the slabs beyond the
// box along x, then those along y within its x range, then along z within
// its x and y ranges).
struct ZoneSplit {
  bool overlaps = false;
  bool whollyInside = false;
  WorldBounds inside;
  std::vector<WorldBounds> outside;
};
ZoneSplit splitZoneAtBox(const CubeZone& zone, const WorldBounds& box);

// A new zone (no shadow data) filling the bounds.
CubeZone zoneOfBounds(const WorldBounds& bounds, int32_t cubeTypeIndex);

// The part of a zone inside the box as cells relative to `origin`, rounded
// to the nearest cell; false when nothing of a cell remains on some axis.
bool cellsOfPart(const WorldBounds& part, Int3 origin, CellBox& cells);

// True when the object's position lies in the box (minimum included).
bool objectInsideBox(const CustomObject& object, const WorldBounds& box);

struct BoxRemoval {
  int nbZones = 0;
  int nbObjects = 0;
};
// Takes away the parts of every zone inside the box (of any type, also one
// that no longer exists) and every object in it; counts what it took. The
// box must not be flat.
BoxRemoval removeInsideBox(WorldIndexator& indexator, const CellBox& box);

// Gives the parts inside the box of every zone of type `from` the type
// `to`; a zone wholly inside keeps its shadow data. Returns the number of
// parts changed. The box must not be flat.
int replaceCubeTypeInBox(WorldIndexator& indexator, const CellBox& box, int32_t from, int32_t to);
