#pragma once

#include "core/BasicVector.h"

#include <cmath>
#include <cstdint>

// The units of the cube grid. A cube is CUBE_EDGE world units on a side;
// cell c, an Int3 in cube units, has its minimum corner at world position
// c * CUBE_EDGE. A region holds cubesPerRegion cubes on every axis.
constexpr int CUBE_EDGE_UNITS = 10;
constexpr float CUBE_EDGE = static_cast<float>(CUBE_EDGE_UNITS);

// The world position of a cell's minimum corner.
inline Float3 cellToWorld(Int3 cell) { return Float3(cell) * CUBE_EDGE; }
// The cell a world position falls in when each quotient is truncated
// towards zero (as the script's cube creation starts).
inline Int3 worldToCellTowardZero(Float3 world) {
  return Int3(Float3(world.x() / CUBE_EDGE, world.y() / CUBE_EDGE, world.z() / CUBE_EDGE));
}
// The grid line nearest to a world coordinate (a zone's faces lie on lines).
inline int nearestGridLine(float world) { return static_cast<int>(std::lround(world / CUBE_EDGE)); }
// A length in world units as a number of cubes.
inline Float3 worldToCubes(Float3 length) { return length / CUBE_EDGE; }

// Cubes along a region's edge for the indexator's region size (320: 32).
inline int cubesPerRegion(float regionSize) { return static_cast<int>(regionSize / CUBE_EDGE); }

// a / b rounded towards minus infinity: the region index of cell a when b
// is the region's edge in cubes.
inline int64_t floorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
