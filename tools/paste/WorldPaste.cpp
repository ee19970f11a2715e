/*
 * Puts a prefab or a voxel model into a saved world and reports the outcome in one line on
 * standard output. The entry point installs the fatal handler and a texture source, builds a
 * windowless world and hands it to paste, which loads the world, reads the source, fills or clears
 * the box, writes a model's pictures and only then saves. Edits stay in memory until that save, so
 * a refusal in an earlier step leaves the world file as it was. Game code ends a failed step by
 * calling the handler, whose exception the steps turn into status 1.
 */
#include "paste/WorldPaste.h"

#include "core/Fatal.h"
#include "render/HeadlessWorldDisplay.h"
#include "voxel/VoxContent.h"
#include "voxel/VoxPictures.h"
#include "world/BoxContent.h"
#include "world/BoxEditing.h"
#include "world/BoxContentFile.h"
#include "world/BoxPlacement.h"
#include "world/CellBox.h"
#include "world/CubeGrid.h"
#include "world/CubeTextureSource.h"
#include "world/FakeCubeTextureSource.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Carries no data because the report has already gone to standard error; its type alone tells the
// catch blocks that the game's code gave up.
struct PasteRefused {};
[[noreturn]] void throwPasteRefused() { throw PasteRefused{}; }

std::string countText(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string cellText(Int3 c) {
  return "(" + std::to_string(c.x()) + ", " + std::to_string(c.y()) + ", " + std::to_string(c.z()) + ")";
}

// The log lines of the game's loader and saver go here instead of the
// tool's output while they run.
class QuietLog {
 public:
  // Member order matters: log must be constructed before its buffer is handed to cout, so it is
  // declared ahead of previous.
  QuietLog() : previous(std::cout.rdbuf(log.rdbuf())) {}
  // Runs during unwinding too, so cout has its own buffer back before a catch block prints its
  // message.
  ~QuietLog() { std::cout.rdbuf(previous); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  std::ostringstream log;
  std::streambuf* previous;
};

// What is pasted: a prefab's or a voxel model's content.
struct Source {
  BoxContent content;
  // Stays empty for a prefab, which has no pictures to write.
  std::vector<VoxColour> colours;  // a voxel model's, per type
  bool isVoxModel = false;
};

// Reads the source; false, after the message, when it is refused.
bool readSource(const std::string& path, Source& source) {
  // The two readers fail differently: the voxel one returns false with a text, while the prefab
  // one goes through the fatal handler and has to be caught.
  if (isVoxFileName(path)) {
    VoxContent model;
    std::string error;
    if (!loadVoxContentFile(path, model, error)) {
      std::cout << path << ": error: " << error << "\n";
      return false;
    }
    source.content = std::move(model.content);
    source.colours = std::move(model.colours);
    source.isVoxModel = true;
    return true;
  }
  try {
    QuietLog quiet;
    source.content = loadBoxContentFile(path);
  } catch (const PasteRefused&) {
    std::cout << path << ": error: the game's loader refuses this file (its report is on standard error)\n";
    return false;
  }
  return true;
}

// An empty content (a voxel model without voxels) clears its box (the
// placement of a content leaves the world as it is when there is nothing
// to place); not placed when the box lies beyond the world's regions.
BoxPlacement clearBox(IndexedWorld& world, Int3 size, Int3 corner) {
  WorldIndexator& indexator = world.getWorldIndexator();
  const int64_t regionCubes = cubesPerRegion(indexator.regionSize);
  BoxPlacement placed;
  placed.placed = true;
  for (int a = 0; a < 3; ++a) {
    // The sum is taken in 64 bits so that it cannot wrap: corner 2147483640 with size 10 gives
    // 2147483649, which the INT32_MAX test then rejects.
    const int64_t last = static_cast<int64_t>(corner[a]) + size[a] - 1;
    // Rounding down matters for negative cells: with 32 cubes per region, cell -1 lies in region
    // -1, where plain division would give 0.
    if (last > INT32_MAX || floorDivide(corner[a], regionCubes) < -WorldIndexator::MAX_REGION_INDEX ||
        floorDivide(last, regionCubes) > WorldIndexator::MAX_REGION_INDEX)
      placed.placed = false;
  }
  const CellBox box{corner, corner + size};
  // A flat box removes nothing but still counts as placed, so the paste goes on to save.
  if (placed.placed && !box.isFlat()) {
    const BoxRemoval removal = removeInsideBox(indexator, box);
    placed.nbZonesRemoved = removal.nbZones;
    placed.nbObjectsRemoved = removal.nbObjects;
  }
  return placed;
}

int paste(const std::string& worldFile, const std::string& sourcePath, Int3 corner, const std::string& gameFolder,
          IndexedWorld& world) {
  try {
    QuietLog quiet;
    world.loadWorldFrom(worldFile);
  } catch (const PasteRefused&) {
    std::cout << worldFile << ": error: the game's loader refuses this file (its report is on standard error)\n";
    return 1;
  }
  Source source;
  if (!readSource(sourcePath, source)) return 1;
  BoxPlacement placed;
  try {
    // Appending a type logs a line of the game's.
    QuietLog quiet;
    placed = source.content.isEmpty() ? clearBox(world, source.content.size, corner)
                                      : placeBoxContent(world, source.content, corner);
  } catch (const PasteRefused&) {
    std::cout << worldFile << ": error: the paste stopped (its report is on standard error); nothing written\n";
    return 1;
  }
  const Int3 size = source.content.size;
  if (!placed.placed) {
    std::cout << worldFile << ": error: the world cannot hold the box at " << cellText(corner) << " (" << size.x()
              << " x " << size.y() << " x " << size.z() << " cells); nothing written\n";
    return 1;
  }
  int nbPictures = 0;
  if (source.isVoxModel) {
    // Done before the save, so that a picture that cannot be written stops the run while the world
    // file is still untouched.
    const std::string problem = writeMissingVoxPictures(gameFolder, source.colours, nbPictures);
    if (!problem.empty()) {
      std::cout << sourcePath << ": error: " << problem << "; the world is unchanged\n";
      return 1;
    }
  }
  bool saved = false;
  {
    QuietLog quiet;
    saved = world.saveWorldAs(worldFile);
  }
  if (!saved) {
    std::cout << worldFile << ": error: cannot be written (the reason is on standard error); it is unchanged\n";
    return 1;
  }
  std::cout << worldFile << ": pasted " << sourcePath << " at " << cellText(corner) << ", box " << size.x() << " x "
            << size.y() << " x " << size.z() << ": " << countText(placed.nbZones, "zone", "zones") << ", "
            << countText(placed.nbObjects, "object", "objects") << "; cube types: " << placed.nbTypesReused
            << " reused, " << placed.nbTypesAdded << " added; " << countText(nbPictures, "picture", "pictures")
            << " written; replaced " << countText(placed.nbZonesRemoved, "zone part", "zone parts") << " and "
            << countText(placed.nbObjectsRemoved, "object", "objects") << "\n";
  return 0;
}

}  // namespace

int pasteIntoWorld(const std::string& worldFile, const std::string& source, Int3 corner,
                   const std::string& gameFolder) {
  if (gameFolder.empty()) {
    std::cout << worldFile << ": error: paste runs in a game folder (one holding world.lua or " << CubeType::FACE_FOLDER
              << "): a voxel model's pictures are written there; nothing written\n";
    return 1;
  }
  // Must precede the first load, since the catch blocks in paste depend on this handler throwing.
  setFatalEndHandler(throwPasteRefused);
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  std::unique_ptr<IndexedWorld> world;
  {
    QuietLog quiet;
    world = std::make_unique<IndexedWorld>(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
  }
  const int status = paste(worldFile, source, corner, gameFolder, *world);
  // Flushed while cout still has its own buffer; inside the next block a flush would reach only
  // the captured log.
  std::cout.flush();
  {
    // Nor the lines of the types that release their pictures.
    QuietLog quiet;
    // Destroyed by hand while the texture source is still registered, because the cube types
    // release their pictures as the world goes.
    world.reset();
  }
  setCubeTextureSource(nullptr);
  return status;
}
