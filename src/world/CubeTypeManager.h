#pragma once

#include "world/CubeType.h"

#include <memory>
#include <vector>

class CubeTextureSource;
class WorldFileReader;

// All cube types in index order; a type's index is its identity. Only the
// last type can be removed, so the other indices never change.
class CubeTypeManager {
 public:
  // Types are made with the process-wide texture source current now.
  CubeTypeManager();
  ~CubeTypeManager();
  CubeTypeManager(const CubeTypeManager&) = delete;
  CubeTypeManager& operator=(const CubeTypeManager&) = delete;

  int addCubeType(const CubeFaceNames& names, bool textureRepeat, bool textureFullScale,
                  bool textureFixedOffset, bool collidable);
  // Reads one record from a world file and appends it (no log line).
  void readCubeType(WorldFileReader& reader);
  // Marks the type used this frame.
  CubeType* getCubeType(int index);
  // Without marking it used (for displays and tests).
  const CubeType& peekCubeType(int index) const;
  int getNbCubeType() const { return static_cast<int>(cubeTypes.size()); }
  // True when zones with this index have a type (they are drawn and solid).
  bool isValidIndex(int index) const { return index >= 0 && index < getNbCubeType(); }
  void removeLastCubeType();
  void clear();
  // Exchanges the whole list with `types` (the undo history keeps the list
  // a load replaced so).
  void swapCubeTypes(std::vector<std::unique_ptr<CubeType>>& types) { cubeTypes.swap(types); }
  void clearUsedFlags();
  void freeUnusedTextures();

  CubeTextureSource& getTextureSource() { return *source; }

 private:
  CubeTextureSource* source;
  std::vector<std::unique_ptr<CubeType>> cubeTypes;
};

// Process-wide; owned by the indexed world.
extern CubeTypeManager* cubeTypeManager;
