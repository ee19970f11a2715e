/*
 * Owns the managers behind one world and publishes them through process-wide pointers, so at most
 * one world exists at a time. The constructors build the managers and may then load the world
 * file; edits and queries are passed on to the managers. Loading and saving share one layout:
 * magic bytes, version, counted cube types, then regions. A save goes to a temporary file, which
 * replaces the old one only after it has been written out completely.
 */
#include "IndexedWorld.h"

#include "CubeTypeManager.h"
#include "CubeZone.h"
#include "CustomObjectTypeManager.h"
#include "Fatal.h"
#include "Support.h"
#include "WorldDisplay.h"
#include "WorldFileReader.h"
#include "WorldFileWriter.h"
#include "WorldIndexator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

std::string worldFileName = "world.dat";
CustomObjectTypeManager* cotm = nullptr;

namespace {

const char WORLD_MAGIC[5] = {'W', 'O', 'R', 'L', 'D'};
// readWorld compares with a literal 1, so a new format changes both places.
constexpr int32_t WORLD_VERSION = 1;

// Closes the file on every path, the fatal one included.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Reads errno, so it must be called straight after the failing call, before another library call
// overwrites it.
std::string describeErrno(const std::string& what, const std::string& path) {
  return what + " '" + path + "': " + std::strerror(errno);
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
  // A constructor that throws gets no destructor call, so the release has to happen here before
  // the error goes on.
  try {
    loadWorld();
  } catch (...) {
    releaseSingletons();
    throw;
  }
}

void IndexedWorld::create(Font* font, SoundManager* soundManager, std::unique_ptr<WorldDisplay> display) {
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

// Goes in the reverse of the order in create. Each pointer is cleared after its object is gone, so
// a destructor still finds the managers built before it.
void IndexedWorld::releaseSingletons() {
  ownedWorldIndexator.reset();
  worldIndexator = nullptr;
  ownedCubeTypeManager.reset();
  cubeTypeManager = nullptr;
  ownedCotm.reset();
  cotm = nullptr;
}

void IndexedWorld::writeWorld(WorldFileWriter& writer) {
  writer.writeBytes(WORLD_MAGIC, sizeof WORLD_MAGIC);
  writer.writeInt32(WORLD_VERSION);
  const int nbTypes = cubeTypeManager->getNbCubeType();
  writer.writeInt32(nbTypes);
  // Types go out in index order and readWorld adds them in that order, because cube zones name
  // their type by index.
  for (int i = 0; i < nbTypes; ++i) cubeTypeManager->getCubeType(i)->write(writer);
  worldIndexator->saveRegions(writer);
}

void IndexedWorld::readWorld(WorldFileReader& reader) {
  char buf[5] = {};
  const size_t got = reader.readAvailable(buf, sizeof buf);
  CHECK_AS(got == sizeof buf && std::memcmp(buf, WORLD_MAGIC, sizeof buf) == 0,
           "std::string(buf) == std::string(\"WORLD\")");
  const int32_t versionFile = reader.remaining() >= 4 ? reader.readInt32() : -1;
  CHECK(versionFile == 1);

  // Cleared only after magic and version have passed, so a file of another kind leaves the current
  // types and regions alone.
  cubeTypeManager->clear();
  const int32_t nbTypes =
      reader.readCount(CubeType::MIN_RECORD_SIZE, "the cube type count is negative or beyond the file end");
  for (int32_t i = 0; i < nbTypes; ++i) cubeTypeManager->readCubeType(reader);

  worldIndexator->resetTable();
  worldIndexator->loadRegions(reader);
}

void IndexedWorld::loadWorld() { loadWorldFrom(worldFileName); }

void IndexedWorld::loadWorldFrom(const std::string& fileName) {
  std::cout << "==== Loading world from file '" << fileName << "'" << std::endl;
  FileHandle file(std::fopen(fileName.c_str(), "rb"));
  FILE* fd = file.get();
  CHECK(fd != NULL);
  struct stat info;
  // Only a regular file has an st_size that tells the reader how many bytes to expect; fopen can
  // also succeed on a directory.
  CHECK_MSG(fstat(fileno(fd), &info) == 0 && S_ISREG(info.st_mode), "the world file is not a regular file");
  WorldFileReader reader(fd, static_cast<int64_t>(info.st_size));
  readWorld(reader);
  file.reset();
  std::cout << "==== Loading world done" << std::endl;
}

bool IndexedWorld::saveWorld() { return saveWorldAs(worldFileName); }

bool IndexedWorld::saveWorldAs(const std::string& fileName) {
  std::cout << "==== Saving world to file '" << fileName << "'" << std::endl;
  // Placed beside the target, as rename cannot cross file systems; the process id keeps two
  // processes apart: world.dat becomes world.dat.1234.saving.
  const std::string temporaryName = fileName + "." + intToString(static_cast<int>(getpid())) + ".saving";
  std::string failure;
  int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    failure = describeErrno("could not create the temporary file", temporaryName);
  } else {
    FileHandle file(fdopen(fd, "wb"));
    if (file == nullptr) {
      failure = describeErrno("could not open the temporary file", temporaryName);
      ::close(fd);
    } else {
      WorldFileWriter writer(file.get());
      writeWorld(writer);
      // The order matters: the writer's data, then stdio's buffer, then the kernel's, so that the
      // rename does not expose contents that have not reached the disk.
      if (!writer.flush() || std::fflush(file.get()) != 0)
        failure = describeErrno("could not write the temporary file", temporaryName);
      else if (fsync(fileno(file.get())) != 0)
        failure = describeErrno("could not flush the temporary file to disk", temporaryName);
      // release() gives up ownership so that the handle does not close the file twice. The close
      // runs even after a failure, but only the first failure is kept.
      if (std::fclose(file.release()) != 0 && failure.empty())
        failure = describeErrno("could not close the temporary file", temporaryName);
    }
    if (failure.empty() && std::rename(temporaryName.c_str(), fileName.c_str()) != 0)
      failure = describeErrno("could not replace", fileName);
    if (!failure.empty()) std::remove(temporaryName.c_str());
  }
  if (!failure.empty()) {
    showErrorMessage("the world was not saved: " + failure + "; '" + fileName + "' is unchanged");
    return false;
  }
  // The rename itself reaches the disk with the folder.
  std::string folder = pathDirectory(fileName);
  int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    // Has no effect on the result: the new file is already in place, so true is returned even if
    // this sync fails.
    fsync(folderFd);
    ::close(folderFd);
  }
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
  // CubeZone takes the centre first, the opposite of this method's parameter order.
  return worldIndexator->addCubeZone(CubeZone(center, size, cubeTypeIndex));
}

void IndexedWorld::addCustomObject(Float3 position, int32_t id) {
  CustomObject object;
  object.position = position;
  object.id = id;
  bool res = worldIndexator->addCustomObject(object);
  // Unlike addCubeZone, which returns a refusal to its caller, a refused object is fatal here.
  CHECK(res);
}
