#pragma once

#include "world/CubeType.h"

#include <vector>

class CubeTypeManager;
class WorldFileReader;
class WorldFileWriter;

// What a cube type is, apart from the moment it was made and its textures:
// its six face picture names (Top, Bottom, Front, Back, Left, Right), its
// three texture options and whether it is solid. Two types with equal
// descriptions look and act alike, whichever world they belong to.
struct CubeTypeDescription {
  CubeFaceNames names;
  bool textureRepeat = false;
  bool textureFullScale = false;
  bool textureFixedOffset = false;
  bool collidable = false;

  static CubeTypeDescription of(const CubeType& type);
  // The cube type record of a world file; a record that does not fit in
  // what is left ends with the fatal report.
  static CubeTypeDescription read(WorldFileReader& reader);
  void write(WorldFileWriter& writer) const;
  bool operator==(const CubeTypeDescription& other) const;
  bool operator!=(const CubeTypeDescription& other) const { return !(*this == other); }
};

// The descriptions of every type of the manager, in index order.
std::vector<CubeTypeDescription> describeCubeTypes(const CubeTypeManager& types);
