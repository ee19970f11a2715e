/*
 * Creates the process-wide world objects and moves their content between memory and the world
 * file. The constructors publish the objects through global pointers, which most of the methods
 * here then go through, so one IndexedWorld can exist at a time. Reading and writing follow the
 * same order: magic and version, cube types, then regions. A refused file ends in the fatal
 * report, whereas a failed save is reported and returns false.
 */
#include "world/IndexedWorld.h"

#include "core/Fatal.h"
#include "core/RegularFile.h"
#include "core/SafeFileWriter.h"
#include "core/Support.h"
#include "world/CubeTypeManager.h"
#include "world/CubeZone.h"
#include "world/CustomObjectTypeManager.h"
#include "render/WorldDisplay.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"

#include <cstdio>
#include <cstring>
#include <iostream>

std::string worldFileName = "world.dat";
CustomObjectTypeManager* cotm = nullptr;

namespace {

const char WORLD_MAGIC[5] = {'W', 'O', 'R', 'L', 'D'};
constexpr int32_t WORLD_VERSION = 1;
// A save keeps the file it replaces under the same name with this suffix.
const char BACKUP_SUFFIX[] = ".bak";

std::string describeSaveFailure(const SafeFileWriter& file) {
  std::string what;
  std::string path = file.temporaryName();
  switch (file.failedStep()) {
    case SafeFileWriter::Step::Create: what = "could not create the temporary file"; break;
    case SafeFileWriter::Step::Open: what = "could not open the temporary file"; break;
    case SafeFileWriter::Step::Write: what = "could not write the temporary file"; break;
    case SafeFileWriter::Step::SyncToDisk: what = "could not flush the temporary file to disk"; break;
    case SafeFileWriter::Step::Close: what = "could not close the temporary file"; break;
    // This message names two files, so it returns directly instead of using the shared ending
    // below.
    case SafeFileWriter::Step::Backup:
      return "could not keep '" + file.targetName() + "' as '" + file.targetName() + BACKUP_SUFFIX +
             "': " + file.failureReason();
    case SafeFileWriter::Step::Replace:
      what = "could not replace";
      path = file.targetName();
      break;
    case SafeFileWriter::Step::None: break;
  }
  return what + " '" + path + "': " + file.failureReason();
}

}  // namespace

IndexedWorld::IndexedWorld(Font* font, SoundManager* soundManager) {
  create(font, soundManager, nullptr);
  loadWorldOrRelease();
}

IndexedWorld::IndexedWorld(Font* font, SoundManager* soundManager, std::unique_ptr<WorldDisplay> display,
                           bool loadFile) {
  create(font, soundManager, std::move(display));
  if (loadFile) loadWorldOrRelease();
}

// Where the fatal report unwinds instead of ending the process (fuzzing), a
// failed load must not leave the process-wide pointers to freed objects.
void IndexedWorld::loadWorldOrRelease() {
  try {
    loadWorld();
  } catch (...) {
    // A constructor that throws never gets its destructor run, so the globals have to be cleared
    // here before the exception goes on.
    releaseSingletons();
    throw;
  }
}

void IndexedWorld::create(Font* font, SoundManager* soundManager, std::unique_ptr<WorldDisplay> display) {
  // A second world would overwrite the pointers of the first, so all three must still be null.
  CHECK(cotm == NULL && cubeTypeManager == NULL && worldIndexator == NULL);
  ownedCotm = std::make_unique<CustomObjectTypeManager>(font, soundManager);
  cotm = ownedCotm.get();
  ownedCubeTypeManager = std::make_unique<CubeTypeManager>();
  cubeTypeManager = ownedCubeTypeManager.get();
  ownedWorldIndexator = std::make_unique<WorldIndexator>(320.f, std::move(display));
  worldIndexator = ownedWorldIndexator.get();
}

IndexedWorld::~IndexedWorld() {
  CHECK(cotm != NULL && cubeTypeManager != NULL && worldIndexator != NULL);
  releaseSingletons();
}

void IndexedWorld::releaseSingletons() {
  // Destroyed in the reverse order of creation, and each global is nulled only after its object is
  // gone, so a destructor still finds the objects created before its own.
  ownedWorldIndexator.reset();
  worldIndexator = nullptr;
  ownedCubeTypeManager.reset();
  cubeTypeManager = nullptr;
  ownedCotm.reset();
  cotm = nullptr;
}

void writeWorldFileStart(WorldFileWriter& writer) {
  writer.writeBytes(WORLD_MAGIC, sizeof WORLD_MAGIC);
  writer.writeInt32(WORLD_VERSION);
}

void readWorldFileStart(WorldFileReader& reader) {
  char buf[5] = {};
  // A file shorter than five bytes gives a smaller count and fails the check without its bytes
  // being compared.
  const size_t got = reader.readAvailable(buf, sizeof buf);
  CHECK_AS(got == sizeof buf && std::memcmp(buf, WORLD_MAGIC, sizeof buf) == 0,
           "std::string(buf) == std::string(\"WORLD\")");
  // With fewer than four bytes left the version becomes -1, so a file cut off here fails the same
  // check as one with another version.
  const int32_t versionFile = reader.remaining() >= 4 ? reader.readInt32() : -1;
  CHECK(versionFile == 1);
}

void IndexedWorld::writeWorld(WorldFileWriter& writer) {
  writeWorldFileStart(writer);
  const int nbTypes = cubeTypeManager->getNbCubeType();
  writer.writeInt32(nbTypes);
  // Written in index order because zones refer to their type by index.
  for (int i = 0; i < nbTypes; ++i) cubeTypeManager->getCubeType(i)->write(writer);
  worldIndexator->saveRegions(writer);
}

void IndexedWorld::readWorld(WorldFileReader& reader) {
  readWorldFileStart(reader);

  // The start of the file is checked before anything is cleared, so a wrong magic or version
  // leaves the present content alone; a failure further on finds the old types already gone.
  cubeTypeManager->clear();
  // The smallest record size limits the count to what the remaining bytes could hold, so an absurd
  // count is refused before the loop starts.
  const int32_t nbTypes =
      reader.readCount(CubeType::MIN_RECORD_SIZE, "the cube type count is negative or beyond the file end");
  for (int32_t i = 0; i < nbTypes; ++i) cubeTypeManager->readCubeType(reader);

  worldIndexator->resetTable();
  worldIndexator->loadRegions(reader);
}

void IndexedWorld::loadWorld() { loadWorldFrom(worldFileName); }

void IndexedWorld::loadWorldFrom(const std::string& fileName) {
  std::cout << "==== Loading world from file '" << fileName << "'" << std::endl;
  // Reset before opening, so a file that cannot be opened reports -1 and not the offset of an
  // earlier refusal.
  refusedAtByte = -1;
  RegularFile file(fileName);
  // Asked before the stream is checked, so that a path to something else gets a message of its
  // own.
  CHECK_MSG(file.state() != RegularFile::State::NotRegular, "the world file is not a regular file");
  FILE* fd = file.stream();
  CHECK(fd != NULL);
  WorldFileReader reader(fd, file.size());
  try {
    readWorld(reader);
  } catch (...) {
    // Only a tool's fatal report unwinds; the game's ends the process.
    refusedAtByte = reader.offset();
    throw;
  }
  file.close();
  std::cout << "==== Loading world done" << std::endl;
}

bool IndexedWorld::saveWorld() { return saveWorldAs(worldFileName, true); }

bool IndexedWorld::saveWorldAs(const std::string& fileName, bool keepReplaced) {
  std::cout << "==== Saving world to file '" << fileName << "'" << std::endl;
  SafeFileWriter file(fileName);
  if (keepReplaced) file.keepReplacedAs(fileName + BACKUP_SUFFIX);
  if (file.stream() != nullptr) {
    // Streamed: a large world is never held twice in memory.
    WorldFileWriter writer(file.stream());
    writeWorld(writer);
    // Flushed before the commit, so that nothing is left in the writer when the temporary file
    // takes the target's place.
    writer.flush();
    file.commit();
  }
  // One test covers both a stream that never opened, where the block above was skipped, and a
  // failure while writing or committing.
  if (file.failedStep() != SafeFileWriter::Step::None) {
    showErrorMessage("the world was not saved: " + describeSaveFailure(file) + "; '" + fileName + "' is unchanged");
    return false;
  }
  // The new file is in place by now, so a missing backup is reported but the result stays true.
  if (!file.backupKept())
    showErrorMessage("the world was saved, but the file it replaced was not kept as '" + fileName + BACKUP_SUFFIX +
                     "': " + file.backupFailureReason());
  std::cout << "==== World saved to file" << std::endl;
  return true;
}

void IndexedWorld::clearAllRegions() { worldIndexator->resetTable(); }

int IndexedWorld::addCubeType(const CubeFaceNames& names, bool textureRepeat, bool textureFullScale,
                              bool textureFixedOffset, bool collidable) {
  return cubeTypeManager->addCubeType(names, textureRepeat, textureFullScale, textureFixedOffset, collidable);
}

CubeType* IndexedWorld::getCubeType(int index) { return cubeTypeManager->getCubeType(index); }

int IndexedWorld::getNbCubeType() const { return cubeTypeManager->getNbCubeType(); }

bool IndexedWorld::addCubeZone(Float3 size, Float3 center, int32_t cubeTypeIndex) {
  // CubeZone takes the center first and this method the size first; both are Float3, so the
  // compiler would not notice a swap.
  return worldIndexator->addCubeZone(CubeZone(center, size, cubeTypeIndex));
}

void IndexedWorld::addCustomObject(Float3 position, int32_t id) {
  CustomObject object;
  object.position = position;
  object.id = id;
  bool res = worldIndexator->addCustomObject(object);
  // A refused object ends in the check, unlike a refused zone, which addCubeZone reports through
  // its result.
  CHECK(res);
}
