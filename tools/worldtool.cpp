// Looks inside a world file with the game's own reader, without a window.
//
//   worldtool info FILE    cube types, region table, regions with content, totals
//   worldtool check FILE   the loader's checks: status 0 when the game loads
//                          the file, 1 when it refuses it (the loader's report
//                          goes to standard error)
//
// A file the loader refuses gives status 1 for both commands; a wrong
// command line gives status 2.

#include "CubeTypeManager.h"
#include "CubeZone.h"
#include "FakeCubeTextureSource.h"
#include "Fatal.h"
#include "HeadlessWorldDisplay.h"
#include "IndexedWorld.h"
#include "WorldIndexator.h"
#include "WorldRegion.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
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
        content.zones = static_cast<int64_t>(region->cubeZones.size());
        content.objects = static_cast<int64_t>(region->customObjects.size());
        for (const CubeZone& zone : region->cubeZones) {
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
        for (const CustomObject& object : region->customObjects) facts.objectsByType[object.id] += 1;
        facts.objects += content.objects;
        facts.shadowTriangles += content.shadowTriangles;
        facts.regions.push_back(content);
      }
  return facts;
}

void printCubeTypes(const CubeTypeManager& types) {
  static const char* const FACES[NB_CUBE_FACES] = {"top", "bottom", "front", "back", "left", "right"};
  std::cout << "cube types: " << types.getNbCubeType() << "\n";
  for (int i = 0; i < types.getNbCubeType(); ++i) {
    const CubeType& type = types.peekCubeType(i);
    std::cout << "  " << i << ":";
    for (int f = 0; f < NB_CUBE_FACES; ++f)
      std::cout << (f == 0 ? " " : ", ") << FACES[f] << " " << quotedName(type.textureNames[f]);
    std::cout << "; texture repeat " << type.textureRepeat << ", full scale " << type.textureFullScale
              << ", fixed offset " << type.textureFixedOffset << ", collidable " << type.collidable << "\n";
  }
}

template <typename Count>
std::string byNumberText(const std::map<int32_t, Count>& counts, int nbCubeTypes) {
  if (counts.empty()) return "none";
  std::string text;
  for (const auto& entry : counts) {
    if (!text.empty()) text += ", ";
    text += std::to_string(entry.first) + " x" + std::to_string(entry.second);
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

// The loader's checks passed; what remains are the zones whose cube type
// the game cannot use. Returns false when the game would stop on one.
bool printCheck(const std::string& file, IndexedWorld& world, const WorldFacts& facts) {
  const int nbTypes = world.getNbCubeType();
  bool playable = true;
  for (const auto& entry : facts.zonesByType) {
    const int32_t type = entry.first;
    if (type >= 0 && type < nbTypes) continue;
    const std::string zones = countText(entry.second, "zone uses", "zones use");
    const std::string where = "first in region " + vectorText(facts.firstRegionOfType.at(type));
    if (type < 0) {
      std::cout << file << ": error: " << zones << " cube type " << type << " (" << where
                << "): the game stops with \"id >= 0\" when it draws or touches such a zone\n";
      playable = false;
    } else {
      std::cout << file << ": warning: " << zones << " cube type " << type << ", past the "
                << countText(nbTypes, "cube type", "cube types") << " (" << where
                << "): such zones are neither drawn nor solid\n";
    }
  }
  if (!playable) return false;
  std::cout << file << ": ok (" << countText(nbTypes, "cube type", "cube types") << ", "
            << countText(static_cast<int64_t>(facts.regions.size()), "region", "regions") << " with content, "
            << countText(facts.zones, "zone", "zones") << ", " << countText(facts.objects, "object", "objects")
            << ")\n";
  return true;
}

int usage() {
  std::cerr << "usage: worldtool info FILE\n"
               "       worldtool check FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string command = argv[1];
  const std::string file = argv[2];
  if (command != "info" && command != "check") return usage();

  setFatalEndHandler(throwLoaderRefused);
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  int status = 0;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    // The loader's log lines would mix with the tool's output.
    std::ostringstream loaderLog;
    std::streambuf* previous = std::cout.rdbuf(loaderLog.rdbuf());
    bool loaded = true;
    try {
      world.loadWorldFrom(file);
    } catch (const LoaderRefused&) {
      loaded = false;
    }
    std::cout.rdbuf(previous);
    if (!loaded) {
      std::cout << file << ": error: the game's loader refuses this file (its report is on standard error)\n";
      status = 1;
    } else {
      const WorldFacts facts = gatherFacts(world.getWorldIndexator());
      if (command == "info")
        printInfo(file, world, facts);
      else if (!printCheck(file, world, facts))
        status = 1;
    }
  }
  setCubeTextureSource(nullptr);
  std::cout.flush();
  return status;
}
