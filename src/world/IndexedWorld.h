#pragma once

#include "core/BasicVector.h"
#include "world/CubeType.h"
#include "render/WorldDisplay.h"

#include <cstdint>
#include <memory>
#include <string>

class CubeTypeManager;
class CustomObjectTypeManager;
class Font;
class SoundManager;
class WorldFileReader;
class WorldFileWriter;
class WorldIndexator;

// The world file, in the working directory.
extern std::string worldFileName;

// The first fields of every world file: its magic and its version. Reading
// ends with the fatal report when they are not those of a world file.
void writeWorldFileStart(WorldFileWriter& writer);
void readWorldFileStart(WorldFileReader& reader);

// The persistent content of the world: creates and owns the process-wide
// cube type manager, world indexator and `cotm`, loads the world file when
// created and saves it on request.
class IndexedWorld {
 public:
  // The game's: the window's display, and the world file is loaded.
  IndexedWorld(Font* font, SoundManager* soundManager);
  // Tools, tests and fuzz targets: their own display; loading is optional.
  IndexedWorld(Font* font, SoundManager* soundManager, std::unique_ptr<WorldDisplay> display, bool loadFile);
  ~IndexedWorld();
  IndexedWorld(const IndexedWorld&) = delete;
  IndexedWorld& operator=(const IndexedWorld&) = delete;

  // Writes the world file through a temporary file in the same folder that
  // replaces it only once completely written and flushed to disk. On any
  // failure the old file stays, the failure is reported on standard error
  // and false is returned.
  // The editor's save of `worldFileName`: the file it replaces is kept as
  // "<name>.bak" (a hard link, no copy).
  bool saveWorld();
  // A tool's save: only the file itself.
  bool saveWorldAs(const std::string& fileName) { return saveWorldAs(fileName, false); }
  bool saveWorldAs(const std::string& fileName, bool keepReplaced);
  void loadWorld();
  void loadWorldFrom(const std::string& fileName);
  // Where reading of the last file stopped when the fatal report's end
  // unwound from inside it (tools only); -1 when it was never opened.
  int64_t getRefusedAtByte() const { return refusedAtByte; }
  // Replaces the content with the world file held by the reader (every
  // malformed input ends with the fatal report).
  void readWorld(WorldFileReader& reader);
  void writeWorld(WorldFileWriter& writer);

  void clearAllRegions();
  int addCubeType(const CubeFaceNames& names, bool textureRepeat, bool textureFullScale, bool textureFixedOffset,
                  bool collidable);
  CubeType* getCubeType(int index);
  int getNbCubeType() const;
  bool addCubeZone(Float3 size, Float3 center, int32_t cubeTypeIndex);
  void addCustomObject(Float3 position, int32_t id);

  CubeTypeManager& getCubeTypeManager() { return *ownedCubeTypeManager; }
  WorldIndexator& getWorldIndexator() { return *ownedWorldIndexator; }

 private:
  void create(Font* font, SoundManager* soundManager, std::unique_ptr<WorldDisplay> display);
  void loadWorldOrRelease();
  void releaseSingletons();

  std::unique_ptr<CustomObjectTypeManager> ownedCotm;
  std::unique_ptr<CubeTypeManager> ownedCubeTypeManager;
  std::unique_ptr<WorldIndexator> ownedWorldIndexator;
  int64_t refusedAtByte = -1;
};
