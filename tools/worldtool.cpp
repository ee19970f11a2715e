// Looks inside a world file with the game's own reader, without a window.
//
//   worldtool info FILE    cube types (numbered from 1, as the editor shows
//                          them), region table, regions with content, totals
//   worldtool check [--game FOLDER] FILE
//                          the loader's checks: status 0 when the game loads
//                          the file, 1 when it refuses it (the loader's report
//                          goes to standard error). In a game folder (the
//                          current one when it holds world.lua or
//                          cube_textures/, or FOLDER) also every picture the
//                          cube types load: it must exist in cube_textures/ and
//                          cube_shadowed_textures/ and decode. Cells that two
//                          zones cover are a warning.
//   worldtool export FILE OUT.glb [--shadows]
//                          in a game folder: the checks of `check`, then the
//                          world's geometry as the game builds it, with its
//                          pictures and script objects, as binary glTF
//                          (shadow triangles with --shadows). OUT is written
//                          only whole, and only when the export succeeds.
//   worldtool paste WORLD SOURCE X Y Z
//                          in a game folder: SOURCE (a world file, a prefab,
//                          or a voxel model, .vox) placed with the minimum
//                          corner of its box at cell (X, Y, Z), replacing
//                          what lies inside the box; WORLD rewritten whole
//                          (see paste/WorldPaste.h).
//
// A file the loader refuses gives status 1 for every command; a wrong
// command line gives status 2.

#include "core/Fatal.h"
#include "core/SafeFileWriter.h"
#include "core/Support.h"
#include "export/GltfWorldExport.h"
#include "paste/WorldPaste.h"
#include "image/ImageLoader.h"
#include "world/CubeTypeManager.h"
#include "world/CubeZone.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "world/ZoneOverlap.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Thrown by the fatal report's end, so the tool can say which file failed.
struct LoaderRefused {};
[[noreturn]] void throwLoaderRefused() { throw LoaderRefused{}; }

std::string vectorText(Int3 v) {
  return "(" + std::to_string(v.x()) + ", " + std::to_string(v.y()) + ", " + std::to_string(v.z()) + ")";
}

std::string countText(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string quotedName(const std::string& name) {
  std::string text = "\"";
  for (unsigned char c : name) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      const char* digits = "0123456789abcdef";
      text += "\\x";
      text += digits[c >> 4];
      text += digits[c & 15];
    } else {
      text += static_cast<char>(c);
    }
  }
  return text + "\"";
}

// The number the editor shows for a cube type index (its list starts at 1).
int64_t editorNumber(int32_t index) { return static_cast<int64_t>(index) + 1; }

const char* const FACE_NAMES[NB_CUBE_FACES] = {"top", "bottom", "front", "back", "left", "right"};

struct RegionContent {
  Int3 index;  // absolute region index
  int64_t zones = 0;
  int64_t objects = 0;
  int64_t shadowTriangles = 0;
};

// What the loaded world holds, gathered once for both commands.
struct WorldFacts {
  std::vector<RegionContent> regions;
  int64_t zones = 0;
  int64_t objects = 0;
  int64_t shadowTriangles = 0;
  int64_t facesAwayFromLight = 0;
  std::map<int32_t, int64_t> zonesByType;
  std::map<int32_t, Int3> firstRegionOfType;
  std::map<int32_t, int64_t> objectsByType;
  Float3 zoneMin, zoneMax;
};

WorldFacts gatherFacts(WorldIndexator& indexator) {
  WorldFacts facts;
  const Int3 size = indexator.tableRegionSize;
  for (int x = 0; x < size.x(); ++x)
    for (int y = 0; y < size.y(); ++y)
      for (int z = 0; z < size.z(); ++z) {
        const WorldRegion* region = indexator.findRegion(Int3(x, y, z));
        if (region == nullptr || region->isEmpty()) continue;
        RegionContent content;
        content.index = indexator.tableRegionOrigin + Int3(x, y, z);
        content.zones = static_cast<int64_t>(region->zones().size());
        content.objects = static_cast<int64_t>(region->objects().size());
        for (const CubeZone& zone : region->zones()) {
          for (int f = 0; f < NB_SHADOW_FACES; ++f) {
            content.shadowTriangles += static_cast<int64_t>(zone.shadowTriangles[f].size() / 3);
            if (zone.faceAwayFromLight[f]) facts.facesAwayFromLight += 1;
          }
          if (facts.zones == 0) {
            facts.zoneMin = zone.getMin();
            facts.zoneMax = zone.getMax();
          }
          for (int a = 0; a < 3; ++a) {
            facts.zoneMin[a] = std::min(facts.zoneMin[a], zone.getMin()[a]);
            facts.zoneMax[a] = std::max(facts.zoneMax[a], zone.getMax()[a]);
          }
          facts.zones += 1;
          facts.zonesByType[zone.cubeTypeIndex] += 1;
          facts.firstRegionOfType.emplace(zone.cubeTypeIndex, content.index);
        }
        for (const CustomObject& object : region->objects()) facts.objectsByType[object.id] += 1;
        facts.objects += content.objects;
        facts.shadowTriangles += content.shadowTriangles;
        facts.regions.push_back(content);
      }
  return facts;
}

void printCubeTypes(const CubeTypeManager& types) {
  std::cout << "cube types: " << types.getNbCubeType() << "\n";
  for (int i = 0; i < types.getNbCubeType(); ++i) {
    const CubeType& type = types.peekCubeType(i);
    std::cout << "  " << editorNumber(i) << ":";
    for (int f = 0; f < NB_CUBE_FACES; ++f)
      std::cout << (f == 0 ? " " : ", ") << FACE_NAMES[f] << " " << quotedName(type.textureNames[f]);
    std::cout << "; texture repeat " << type.textureRepeat << ", full scale " << type.textureFullScale
              << ", fixed offset " << type.textureFixedOffset << ", collidable " << type.collidable << "\n";
  }
}

// Counts by cube type (editor numbers, with the types that do not exist
// marked) or, for nbCubeTypes < 0, by object type number as stored.
template <typename Count>
std::string byNumberText(const std::map<int32_t, Count>& counts, int nbCubeTypes) {
  if (counts.empty()) return "none";
  std::string text;
  for (const auto& entry : counts) {
    if (!text.empty()) text += ", ";
    const int64_t shown = nbCubeTypes >= 0 ? editorNumber(entry.first) : entry.first;
    text += std::to_string(shown) + " x" + std::to_string(entry.second);
    if (nbCubeTypes >= 0 && (entry.first < 0 || entry.first >= nbCubeTypes)) text += " (no such type)";
  }
  return text;
}

void printInfo(const std::string& file, IndexedWorld& world, const WorldFacts& facts) {
  WorldIndexator& indexator = world.getWorldIndexator();
  const CubeTypeManager& types = world.getCubeTypeManager();
  std::cout << "file: " << file << "\n";
  printCubeTypes(types);
  std::cout << "region table: origin " << vectorText(indexator.fileTableOrigin) << ", size "
            << vectorText(indexator.fileTableSize) << "\n";
  if (indexator.tableRegionOrigin != indexator.fileTableOrigin || indexator.tableRegionSize != indexator.fileTableSize)
    std::cout << "region table as loaded: origin " << vectorText(indexator.tableRegionOrigin) << ", size "
              << vectorText(indexator.tableRegionSize) << " (it always holds regions -1 to 0)\n";
  std::cout << "regions with content: " << facts.regions.size() << "\n";
  for (const RegionContent& region : facts.regions)
    std::cout << "  " << vectorText(region.index) << ": " << countText(region.zones, "zone", "zones") << ", "
              << countText(region.objects, "object", "objects") << ", "
              << countText(region.shadowTriangles, "shadow triangle", "shadow triangles") << "\n";
  std::cout << "total: " << countText(facts.zones, "zone", "zones") << ", "
            << countText(facts.objects, "object", "objects") << ", "
            << countText(facts.shadowTriangles, "shadow triangle", "shadow triangles") << ", "
            << countText(facts.facesAwayFromLight, "face", "faces") << " turned away from the light\n";
  std::cout << "zones by cube type: " << byNumberText(facts.zonesByType, types.getNbCubeType()) << "\n";
  std::cout << "objects by type number: " << byNumberText(facts.objectsByType, -1) << "\n";
  if (facts.zones > 0) {
    std::ostringstream extent;
    extent << "zone extent (world units): x " << facts.zoneMin.x() << " to " << facts.zoneMax.x() << ", y "
           << facts.zoneMin.y() << " to " << facts.zoneMax.y() << ", z " << facts.zoneMin.z() << " to "
           << facts.zoneMax.z();
    std::cout << extent.str() << "\n";
  }
}

// What the game would find wrong with one picture, or "" when it loads.
std::string pictureProblem(const std::string& path) {
  if (!fileExists(path)) return "does not exist";
  try {
    loadImage(path, false);
  } catch (const LoaderRefused&) {
    return "does not decode (its report is on standard error)";
  }
  return "";
}

// Every picture the cube types load, each judged once. Returns false when
// one is missing or does not decode: the game stops at its first frame.
bool checkPictures(const std::string& file, const std::string& gameFolder, const CubeTypeManager& types) {
  std::map<std::string, std::string> problems;  // by path inside the game folder
  auto problemOf = [&](const std::string& path) -> const std::string& {
    auto found = problems.find(path);
    if (found == problems.end()) found = problems.emplace(path, pictureProblem(gameFolder + "/" + path)).first;
    return found->second;
  };
  bool found = true;
  const int nbTypes = types.getNbCubeType();
  if (nbTypes > 0 && !problemOf(CubeType::SHADOW_PICTURE).empty()) {
    std::cout << file << ": error: the shadow picture every cube type loads, " << quotedName(CubeType::SHADOW_PICTURE)
              << ", " << problemOf(CubeType::SHADOW_PICTURE) << "\n";
    found = false;
  }
  for (int i = 0; i < nbTypes; ++i) {
    const CubeFaceNames& names = types.peekCubeType(i).textureNames;
    for (const char* folder : {CubeType::FACE_FOLDER, CubeType::SHADOWED_FACE_FOLDER}) {
      for (int f = 0; f < NB_CUBE_FACES; ++f) {
        // The faces that share a picture are named in its one message.
        if (std::find(names.begin(), names.begin() + f, names[f]) != names.begin() + f) continue;
        const std::string path = folder + names[f];
        const std::string& problem = problemOf(path);
        if (problem.empty()) continue;
        std::string faces;
        for (int g = f; g < NB_CUBE_FACES; ++g)
          if (names[g] == names[f]) faces += std::string(faces.empty() ? "" : ", ") + FACE_NAMES[g];
        std::cout << file << ": error: cube type " << editorNumber(i) << " (" << faces << "): " << quotedName(path)
                  << " " << problem << "\n";
        found = false;
      }
    }
  }
  if (found)
    std::cout << file << ": " << countText(static_cast<int64_t>(problems.size()), "picture", "pictures")
              << " of the cube types found and decoded in " << quotedName(gameFolder) << "\n";
  return found;
}

// The loader's checks passed; what remains are the zones whose cube type
// the game cannot use and, given a game folder, the cube types' pictures.
// Returns false when the game would stop on one.
bool printCheck(const std::string& file, IndexedWorld& world, const WorldFacts& facts, const std::string& gameFolder) {
  const int nbTypes = world.getNbCubeType();
  bool playable = true;
  for (const auto& entry : facts.zonesByType) {
    const int32_t type = entry.first;
    if (type >= 0 && type < nbTypes) continue;
    const std::string zones = countText(entry.second, "zone uses", "zones use");
    const std::string where = "first in region " + vectorText(facts.firstRegionOfType.at(type)) + ", index " +
                              std::to_string(type) + " in the file";
    if (type < 0) {
      std::cout << file << ": error: " << zones << " cube type " << editorNumber(type) << " (" << where
                << "): the game stops with \"id >= 0\" when it draws or touches such a zone\n";
      playable = false;
    } else {
      std::cout << file << ": warning: " << zones << " cube type " << editorNumber(type) << ", past the "
                << countText(nbTypes, "cube type", "cube types") << " (" << where
                << "): such zones are neither drawn nor solid\n";
    }
  }
  const int64_t twice = countCellsCoveredTwice(world.getWorldIndexator(), nbTypes);
  if (twice > 0)
    std::cout << file << ": warning: " << countText(twice, "cell is", "cells are")
              << " covered by two or more zones of a region: they are built, drawn and saved once per zone\n";
  if (gameFolder.empty())
    std::cout << file << ": note: pictures not checked (not in a game folder; give --game FOLDER)\n";
  else if (!checkPictures(file, gameFolder, world.getCubeTypeManager()))
    playable = false;
  if (!playable) return false;
  std::cout << file << ": ok (" << countText(nbTypes, "cube type", "cube types") << ", "
            << countText(static_cast<int64_t>(facts.regions.size()), "region", "regions") << " with content, "
            << countText(facts.zones, "zone", "zones") << ", " << countText(facts.objects, "object", "objects")
            << ")\n";
  return true;
}

// The current folder is a game folder when it holds the game's script or
// its cube pictures.
std::string currentGameFolder() {
  struct stat info;
  const bool pictureFolder = ::stat(CubeType::FACE_FOLDER, &info) == 0 && S_ISDIR(info.st_mode);
  return fileExists("world.lua") || pictureFolder ? "." : "";
}

// The export of a world that passed the checks; returns the exit status.
int exportWorld(const std::string& file, const std::string& output, IndexedWorld& world,
                FakeCubeTextureSource& textures) {
  HeadlessWorldDisplay display;
  GltfWorldExport exporter(textures, world.getCubeTypeManager());
  exporter.addWorld(world.getWorldIndexator(), display);
  const std::string problem = exporter.addPictures(".");
  if (!problem.empty()) {
    std::cout << file << ": error: " << problem << "; nothing written\n";
    return 1;
  }
  const std::vector<uint8_t> bytes = exporter.glbBytes();
  if (bytes.empty()) {
    std::cout << file << ": error: the glTF writer failed; nothing written\n";
    return 1;
  }
  if (!writeFileAtomically(output, bytes)) {
    std::cout << output << ": error: cannot be written (the reason is on standard error)\n";
    return 1;
  }
  const GltfExportFigures& figures = exporter.getFigures();
  std::cout << file << ": the game builds " << countText(figures.builtRegions, "region", "regions") << " with "
            << countText(figures.builtVertices, "vertex", "vertices") << ", shadow triangles "
            << (shadowsEnabled ? "on" : "off") << "\n";
  std::cout << output << ": " << countText(figures.meshes, "mesh", "meshes") << ", "
            << countText(figures.primitives, "primitive", "primitives") << ", "
            << countText(figures.vertices, "vertex", "vertices") << ", "
            << countText(figures.materials, "material", "materials") << ", "
            << countText(figures.pictures, "picture", "pictures") << ", "
            << countText(figures.objectNodes, "object node", "object nodes") << "\n";
  return 0;
}

// The export, where a picture that fails to decode ends in the fatal report.
int exportOrReport(const std::string& file, const std::string& output, IndexedWorld& world,
                   FakeCubeTextureSource& textures) {
  try {
    return exportWorld(file, output, world, textures);
  } catch (const LoaderRefused&) {
    std::cout << file << ": error: the export stopped (its report is on standard error); nothing written\n";
    return 1;
  }
}

int usage() {
  std::cerr << "usage: worldtool info FILE\n"
               "       worldtool check [--game FOLDER] FILE\n"
               "       worldtool export FILE OUT.glb [--shadows]\n"
               "       worldtool paste WORLD SOURCE X Y Z\n";
  return 2;
}

struct CommandLine {
  std::string command;
  std::string file;
  std::string gameFolder;
  std::string output;
  bool shadows = false;
};

bool parseCommandLine(int argc, char** argv, CommandLine& line) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if ((args.size() == 3 || (args.size() == 4 && args[3] == "--shadows")) && args[0] == "export" && !args[2].empty()) {
    line = {args[0], args[1], currentGameFolder(), args[2], args.size() == 4};
    return true;
  }
  if (args.size() == 4 && args[0] == "check" && args[1] == "--game" && !args[2].empty()) {
    line = {args[0], args[3], args[2], "", false};
    return true;
  }
  if (args.size() != 2 || (args[0] != "info" && args[0] != "check")) return false;
  line = {args[0], args[1], args[0] == "check" ? currentGameFolder() : "", "", false};
  return true;
}

// A cell coordinate: a whole number that fits in 32 bits.
bool parseCoordinate(const std::string& text, int& value) {
  if (text.empty() || text.size() > 11) return false;
  size_t digits = text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  const long long v = std::stoll(text);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

// `paste WORLD SOURCE X Y Z`; -1 when the command line is not one.
int runPaste(const std::vector<std::string>& args) {
  Int3 corner;
  if (args.size() != 6 || args[1].empty() || args[2].empty()) return -1;
  for (int a = 0; a < 3; ++a)
    if (!parseCoordinate(args[3 + static_cast<size_t>(a)], corner[a])) return -1;
  return pasteIntoWorld(args[1], args[2], corner, currentGameFolder());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "paste") {
    const int status = runPaste(args);
    return status < 0 ? usage() : status;
  }
  CommandLine line;
  if (!parseCommandLine(argc, argv, line)) return usage();
  const std::string& command = line.command;
  const std::string& file = line.file;

  setFatalEndHandler(throwLoaderRefused);
  // The export tells the textures of each cube type and face apart.
  FakeCubeTextureSource textures;
  FakeCubeTextureSource exportTextures(FakeCubeTextureSource::Naming::PerLoad);
  const bool exporting = command == "export";
  setCubeTextureSource(exporting ? &exportTextures : &textures);
  shadowsEnabled = !exporting || line.shadows;
  int status = 0;
  // The loader's log lines would mix with the tool's output.
  std::ostringstream loaderLog;
  std::streambuf* previous = nullptr;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    previous = std::cout.rdbuf(loaderLog.rdbuf());
    bool loaded = true;
    try {
      world.loadWorldFrom(file);
    } catch (const LoaderRefused&) {
      loaded = false;
    }
    std::cout.rdbuf(previous);
    if (!loaded) {
      const int64_t stoppedAt = world.getRefusedAtByte();
      std::cout << file << ": error: the game's loader refuses this file"
                << (stoppedAt >= 0 ? ", reading stopped at byte " + std::to_string(stoppedAt) : std::string())
                << " (its report is on standard error)\n";
      status = 1;
    } else {
      const WorldFacts facts = gatherFacts(world.getWorldIndexator());
      if (command == "info")
        printInfo(file, world, facts);
      else if (exporting && line.gameFolder.empty()) {
        std::cout << file << ": error: export runs in a game folder (one holding world.lua or " << CubeType::FACE_FOLDER
                  << "): the pictures are read from there; nothing written\n";
        status = 1;
      } else if (!printCheck(file, world, facts, line.gameFolder))
        status = 1;
      else if (exporting)
        status = exportOrReport(file, line.output, world, exportTextures);
    }
    // Nor would the lines of the types that release their pictures.
    std::cout.flush();
    std::cout.rdbuf(loaderLog.rdbuf());
  }
  std::cout.rdbuf(previous);
  setCubeTextureSource(nullptr);
  std::cout.flush();
  return status;
}
