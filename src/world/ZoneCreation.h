#pragma once

#include "core/BasicVector.h"

#include <cstdint>

class IndexedWorld;

// Cube units (world/CubeGrid.h): cell c has its minimum corner at world
// position cellToWorld(c). A box
// between two corner cells covers, per axis, the smaller coordinate up to
// but not including the larger one.

// Zones for the box between two cells, split at region borders. Stops at
// the first piece that cannot be filed; true when every piece was.
bool createZones(IndexedWorld& world, Int3 cornerA, Int3 cornerB, int32_t cubeTypeIndex);

// One zone; the box must lie in one region (false otherwise). The corners
// must differ on every axis.
bool createZone(IndexedWorld& world, Int3 cornerA, Int3 cornerB, int32_t cubeTypeIndex);
