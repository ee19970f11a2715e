// The editor's prefabs: the clipboard saved as a world file in the game
// folder's "prefabs/", and such a file (or a voxel model) loaded into the
// clipboard.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "voxel/VoxContent.h"
#include "voxel/VoxPictures.h"
#include "world/BoxContentFile.h"
#include "world/IndexedWorld.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

// The path is relative, so the folder is looked up in the working directory of the running
// program.
constexpr const char* PREFAB_FOLDER = "prefabs";
constexpr const char* PREFAB_SUFFIX = ".dat";

// The sizes are compared first: for a text shorter than the tail the subtraction would wrap around
// to a huge position.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The name without a typed ".dat".
std::string prefabName(const std::string& answer) {
  // The 4 is the length of PREFAB_SUFFIX and must change with it. One suffix is cut at most:
  // "house.dat" gives "house", "house.dat.dat" gives "house.dat".
  return endsWith(answer, PREFAB_SUFFIX) ? answer.substr(0, answer.size() - 4) : answer;
}

std::string prefabPath(const std::string& name) { return std::string(PREFAB_FOLDER) + "/" + name + PREFAB_SUFFIX; }

std::string sizeText(Int3 size) {
  return intToString(size.x()) + " " + intToString(size.y()) + " " + intToString(size.z());
}

std::string contentText(const BoxContent& content) {
  return intToString(static_cast<int>(content.zones.size())) + " zones, " +
         intToString(static_cast<int>(content.objects.size())) + " objects, size " + sizeText(content.size);
}

// Thrown by the fatal report's end while a prefab is read: a broken file
// is refused, the session goes on.
struct PrefabRefused {};
[[noreturn]] void refusePrefab() { throw PrefabRefused{}; }

// Reads the prefab; false when its reader refused it (the reader's report
// is on standard error then).
bool readPrefab(const std::string& path, BoxContent& content) {
  // The old handler is kept so that fatal reports outside this read end as they did before.
  const FatalEndHandler previous = getFatalEndHandler();
  setFatalEndHandler(refusePrefab);
  bool read = true;
  try {
    // If the reader refuses the file, the throw skips the assignment and the caller's content
    // stays as it was.
    content = loadBoxContentFile(path);
  } catch (const PrefabRefused&) {
    read = false;
  }
  setFatalEndHandler(previous);
  return read;
}

}  // namespace

void Editor3D::askPrefabName(bool save) {
  // Saving needs a filled clipboard and is turned down before the prompt opens; loading has no
  // such condition.
  if (save && !clipboard.isFilled()) {
    reportResult("Could not save prefab, nothing was copied");
    return;
  }
  if (save)
    prompt.open(EditorPrompt::Purpose::SavePrefab, "Save the clipboard as prefab: ", lastPrefabName);
  else
    prompt.open(EditorPrompt::Purpose::LoadPrefab, "Load prefab into the clipboard: ", lastPrefabName);
}

// Expects a filled clipboard, which askPrefabName checks before it asks for the name. The name is
// tested before it is remembered or used in a path.
void Editor3D::savePrefab(const std::string& answer) {
  const std::string name = prefabName(answer);
  if (!isPlainPrefabName(name)) {
    reportResult("Could not save prefab \"" + answer + "\", a name is a plain file name in prefabs/",
                 "Not a plain prefab name: nothing saved");
    return;
  }
  // Remembered before the file is written, so the next prompt offers this name even when the save
  // fails.
  lastPrefabName = name;
  const std::string path = prefabPath(name);
  // From the second save on the folder is there already and mkdir fails with EEXIST, which is no
  // error here.
  if (::mkdir(PREFAB_FOLDER, 0755) != 0 && errno != EEXIST) {
    reportResult("Could not save prefab " + path + ", the folder prefabs cannot be made");
    return;
  }
  if (!saveBoxContentFile(clipboard.content(), path, regionCubes())) {
    reportResult("Could not save prefab " + path + " (the reason is on standard error)", "Could not save " + path);
    return;
  }
  reportResult("Saved prefab " + path + ": " + contentText(clipboard.content()),
               "Saved " + path + ", size " + sizeText(clipboard.getSize()));
}

// Takes a world file or a voxel model, told apart by the ending of the answer. The checks run from
// cheap to costly: the name, then the kind of file, then its content.
void Editor3D::loadPrefab(const std::string& answer) {
  const bool voxel = isVoxFileName(answer);
  // Both kinds are checked without their ending, so the rule for plain names is the same as in
  // savePrefab.
  const std::string name = voxel ? answer.substr(0, answer.size() - 4) : prefabName(answer);
  if (!isPlainPrefabName(name)) {
    reportResult("Could not load prefab \"" + answer + "\", a name is a plain file name in prefabs/",
                 "Not a plain prefab name: nothing loaded");
    return;
  }
  // A voxel name keeps its ending, since without it the same answer would next time be taken for a
  // world file and get ".dat".
  lastPrefabName = voxel ? answer : name;
  const std::string path = voxel ? std::string(PREFAB_FOLDER) + "/" + answer : prefabPath(name);
  struct stat info;
  // lstat describes a link itself. With stat the link would be followed and its target could pass
  // the test for a plain file below.
  if (::lstat(path.c_str(), &info) != 0) {
    reportResult("Could not load prefab " + path + ", no such file");
    return;
  }
  // A link may lead out of the folder.
  if (!S_ISREG(info.st_mode)) {
    reportResult("Could not load prefab " + path + ", it is not a plain file");
    return;
  }
  if (voxel) {
    loadVoxelModel(path);
    return;
  }
  // The file is read into a local content and handed to the clipboard only when it is complete, so
  // a refused file leaves the earlier clipboard in place.
  BoxContent content;
  if (!readPrefab(path, content)) {
    reportResult(
        "Could not load prefab " + path + ", it is not a world file the game reads (the reason is on standard error)",
        "Not a world file: " + path);
    return;
  }
  clipboard.hold(std::move(content));
  reportResult("Loaded prefab " + path + " into the clipboard: " + contentText(clipboard.content()),
               "Clipboard: " + path + ", size " + sizeText(clipboard.getSize()));
}

// Called by loadPrefab once the name and the file have passed its checks. The clipboard is
// replaced last, so it keeps its old content if reading the model or writing its pictures fails.
void Editor3D::loadVoxelModel(const std::string& path) {
  VoxContent model;
  std::string error;
  if (!loadVoxContentFile(path, model, error)) {
    reportResult("Could not load prefab " + path + ": " + error, "Could not load " + path + " (see the log)");
    return;
  }
  // Pasting appends a type per colour: its pictures must be there first.
  int nbPictures = 0;
  const std::string problem = writeMissingVoxPictures(".", model.colours, nbPictures);
  if (!problem.empty()) {
    reportResult("Could not load prefab " + path + ": " + problem, "Could not load " + path + " (see the log)");
    return;
  }
  clipboard.hold(std::move(model.content));
  reportResult("Loaded prefab " + path + " into the clipboard: " + contentText(clipboard.content()) + ", " +
                   intToString(nbPictures) + " colour pictures written",
               "Clipboard: " + path + ", size " + sizeText(clipboard.getSize()));
}
