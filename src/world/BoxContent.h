#pragma once

#include "core/BasicVector.h"
#include "world/CellBox.h"
#include "world/CubeTypeDescription.h"

#include <cstdint>
#include <vector>

class CubeTypeManager;
class WorldIndexator;

// The cubes and script objects of a box of cells, on their own: no world
// holds them. The box runs from cell (0, 0, 0) up to `size` (excluded);
// every zone lies in it, as cells, with a type that indexes `types` (not a
// world's list: placing the content matches the types by what they are).
// Objects are kept by their world-unit offset from the box's minimum
// corner. Shadow data is not part of it.
//
// The clipboard of the editor holds one, a prefab file stores one, and a
// voxel model is turned into one; `placeBoxContent` (BoxPlacement.h) puts
// one into a world.
struct BoxContent {
  struct Zone {
    CellBox cells;
    int32_t type = 0;
  };
  struct Object {
    Float3 offset;
    int32_t id = 0;
  };

  Int3 size;
  std::vector<CubeTypeDescription> types;
  std::vector<Zone> zones;
  std::vector<Object> objects;

  bool isEmpty() const { return zones.empty() && objects.empty(); }
  // Every zone has cells, lies in the box and has a type of the list; every
  // object lies in the box (minimum included, maximum excluded); the size
  // is not negative.
  bool isWellFormed() const;

  // The parts inside `box` (which must not be flat) of the world's zones of
  // existing types, and its objects in the box. A zone of a type that does
  // not exist (neither drawn nor solid) is left out; each type used is
  // listed once, in the order it was first met.
  static BoxContent copyOf(const WorldIndexator& indexator, const CubeTypeManager& worldTypes, const CellBox& box);

  // A quarter turn about the vertical axis: what lay along +x then lies
  // along -z, and the box's size along x and z swap. Four turns give the
  // content back.
  BoxContent turnedQuarter() const;
  // Mirrored across the box's middle plane normal to `axis` (0 x, 1 y,
  // 2 z). Twice gives the content back.
  BoxContent mirrored(int axis) const;
};
