/*
 * Writes the player's position, view angles, movement type and the script variables to a save file
 * and reads them back. The layout is a fixed run of little-endian 32-bit fields, then a counted
 * list of length-prefixed names with values, so encodeGameSave and decodeGameSave must change
 * together. Loading and saving both check the name as text, then by where its links lead, before
 * opening the file. Decoding fills a separate record with flags, so a short or damaged save leaves
 * the unreadable player and camera fields as they were, while the script variables are replaced as
 * a whole.
 */
#include "script/GameSave.h"

#include "actors/Player.h"
#include "actors/PlayerMovement.h"
#include "core/RegularFile.h"
#include "core/SafeFileWriter.h"
#include "core/Support.h"
#include "gl/Camera.h"
#include "gl/DeviceManager.h"
#include "gl/Scene3D.h"
#include "script/ScriptHost.h"
#include "world/World.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <iostream>
#include <unistd.h>

namespace {

// Shifts make the byte order independent of the machine: 258 becomes 2, 1, 0, 0.
void putInt32(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void putFloat(std::vector<uint8_t>& out, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putInt32(out, bits);
}

// Little-endian fields, bounded by the bytes there are.
class SaveReader {
 public:
  explicit SaveReader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}
  size_t remaining() const { return bytes.size() - offset; }
  // On short input it consumes nothing and leaves the value alone, so a default set by the caller
  // survives.
  bool readInt32(int32_t& value) {
    if (remaining() < 4) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[offset + static_cast<size_t>(i)]) << (8 * i);
    offset += 4;
    value = static_cast<int32_t>(bits);
    return true;
  }
  bool readFloat(float& value) {
    int32_t bits;
    if (!readInt32(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  // The caller must have checked that count is at most remaining(); there is no check here.
  std::string readBytes(size_t count) {
    std::string text(reinterpret_cast<const char*>(bytes.data() + offset), count);
    offset += count;
    return text;
  }

 private:
  const std::vector<uint8_t>& bytes;
  size_t offset = 0;
};

// A NaN or infinity is consumed but not stored, so the next field is still read from its right
// place.
bool readFinite(SaveReader& reader, float& value) {
  float read = 0.f;
  if (!reader.readFloat(read)) return false;
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

// The path with every link resolved, or "" when some part does not exist.
std::string resolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Both paths must already be resolved. The character after the prefix has to be a slash, or
// "/game2/a" would count as inside "/game". The root needs its own case because it already ends in
// that slash.
bool isInsideFolder(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The folder part of a relative name ("." for a bare file name).
std::string folderOfName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

// The whole file, read through a descriptor that does not follow a link
// put in place of the file after its path was checked, and only when it is
// a regular file.
bool readWithoutFollowing(const std::string& path, std::vector<uint8_t>& bytes) {
  RegularFile file(path, O_NOFOLLOW);
  return file.isOpen() && file.readAll(bytes);
}

void warnRefusedName(const std::string& name) {
  std::cerr << "ERROR : game file name refused (it must stay inside the game folder): '" << name << "'"
            << std::endl;
}

}  // namespace

// The map is walked in key order, so equal states give equal bytes.
std::vector<uint8_t> encodeGameSave(const PlayerRecord& player, const std::map<std::string, int32_t>& globalVars) {
  std::vector<uint8_t> out;
  putFloat(out, player.position.x());
  putFloat(out, player.position.y());
  putFloat(out, player.position.z());
  putFloat(out, player.angleY);
  putFloat(out, player.angleX);
  putInt32(out, player.mvtType);
  putInt32(out, static_cast<int32_t>(globalVars.size()));
  for (const auto& entry : globalVars) {
    putInt32(out, static_cast<int32_t>(entry.first.size()));
    out.insert(out.end(), entry.first.begin(), entry.first.end());
    putInt32(out, entry.second);
  }
  return out;
}

DecodedGameSave decodeGameSave(const std::vector<uint8_t>& bytes) {
  DecodedGameSave save;
  SaveReader reader(bytes);
  for (int i = 0; i < 3; ++i) save.hasPosition[i] = readFinite(reader, save.position[i]);
  save.hasAngleY = readFinite(reader, save.angleY);
  save.hasAngleX = readFinite(reader, save.angleX);
  int32_t type = 0;
  // A type out of range is skipped but still consumed, so the variables after it are read
  // correctly.
  if (reader.readInt32(type) && type >= MVT_TYPE_WALK && type <= MVT_TYPE_NONE) {
    save.hasMvtType = true;
    save.mvtType = type;
  }
  int32_t count = 0;
  reader.readInt32(count);
  // A zero, negative or unread count gives no variables. One larger than the data ends at the
  // first length that cannot be read or exceeds the bytes left.
  for (; count > 0; --count) {
    int32_t length = 0;
    if (!reader.readInt32(length) || length < 0 || static_cast<size_t>(length) > reader.remaining()) break;
    std::string name = reader.readBytes(static_cast<size_t>(length));
    // A name whose value is cut off is kept with -1.
    int32_t value = -1;
    reader.readInt32(value);
    const size_t zero = name.find('\0');
    if (zero != std::string::npos) name.resize(zero);
    // Names that become equal once cut at a zero byte share one entry, and the last value wins.
    save.globalVars[name] = value;
  }
  return save;
}

// Judges the text alone, without looking at the disk. Both kinds of slash separate parts, and only
// a part that is exactly ".." is refused: "a/../b" fails, "a..b" passes.
bool isSafeGameFileName(const std::string& name) {
  // A zero byte would end the name the file is opened with.
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool resolvesInsideGameFolder(const std::string& name) {
  const std::string gameFolder = resolvedPath(".");
  if (gameFolder.empty()) return false;
  // Where the folders on the way lead; a folder that does not exist holds
  // nothing and can take no file, so only existing parts are judged.
  const std::string folder = resolvedPath(folderOfName(name));
  if (!folder.empty() && !isInsideFolder(folder, gameFolder)) return false;
  // The file itself may be a link.
  const std::string file = resolvedPath(name);
  if (!file.empty() && !isInsideFolder(file, gameFolder)) return false;
  struct stat info;
  // realpath fails on a missing target, but lstat looks at the link itself, which tells a dangling
  // link from a name that is simply free.
  if (file.empty() && ::lstat(name.c_str(), &info) == 0) return false;  // a link to nowhere
  return true;
}

void loadGameFile(const std::string& name) {
  if (name.empty()) return;
  if (!isSafeGameFileName(name) || !resolvesInsideGameFolder(name)) {
    warnRefusedName(name);
    return;
  }
  if (!fileExists(name)) return;
  std::vector<uint8_t> bytes;
  // Opened by its resolved path, because O_NOFOLLOW would refuse a name that is a link, even one
  // leading to a file inside the folder.
  if (!readWithoutFollowing(resolvedPath(name), bytes)) return;
  std::cout << "Loading game from file " << name << std::endl;
  const DecodedGameSave save = decodeGameSave(bytes);

  Player& player = scriptHost().world->getPlayer();
  // Starts from the current position, so a component the save lacks keeps its present value.
  Float3 position = player.getPosition();
  for (int i = 0; i < 3; ++i)
    if (save.hasPosition[i]) position[i] = save.position[i];
  player.setPosition(position);
  Camera& camera = deviceManager->scene3D->camera;
  if (save.hasAngleY) camera.setAngleY(save.angleY);
  if (save.hasAngleX) camera.setAngleX(save.angleX);
  if (save.hasMvtType) player.mvtType = save.mvtType;
  scriptHost().globalVars = save.globalVars;
}

void saveGameFile(const std::string& name) {
  if (name.empty()) return;
  if (!isSafeGameFileName(name) || !resolvesInsideGameFolder(name)) {
    warnRefusedName(name);
    return;
  }
  std::cout << "Saving game into file " << name << std::endl;
  Player& player = scriptHost().world->getPlayer();
  const Camera& camera = deviceManager->scene3D->camera;
  // The angles come from the camera, not the player, and loadGameFile puts them back there.
  PlayerRecord record{player.getPosition(), camera.angleY, camera.angleX, player.mvtType};
  writeFileAtomically(name, encodeGameSave(record, scriptHost().globalVars));
}
