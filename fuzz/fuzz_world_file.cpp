// The world file through the indexed world's load (header, cube type
// records, table origin and size, every region's sections, shadow blocks),
// with face textures that need no window. A world that loads is then used
// as the game would: its regions' geometry is built with both hidden-face
// tests, which must give the same quads, and it is saved, read back and
// saved again, which must give the same bytes.

#include "FuzzSupport.h"

#include "gl/VBOSet.h"
#include "world/CubeTextureSource.h"
#include "world/CubeTypeManager.h"
#include "world/CubeZone.h"
#include "world/CustomObjectTypeManager.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/StdRand.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Beyond these the extra checks would only slow the fuzzer down (the
// literal hidden-face test is quadratic in the zones of a region, the round
// trip linear in the table).
constexpr size_t MAX_COMPARED_ZONES = 400;
constexpr int64_t MAX_ROUND_TRIP_CELLS = 1 << 16;

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameGeometry(const VBOSet& a, const VBOSet& b) {
  if (a.groups.size() != b.groups.size()) return false;
  for (auto i = a.groups.begin(), j = b.groups.begin(); i != a.groups.end(); ++i, ++j) {
    if (i->first != j->first || i->second.drawLast != j->second.drawLast) return false;
    if (!sameBits(i->second.verticesQuadVect, j->second.verticesQuadVect) ||
        !sameBits(i->second.texCoordQuadVect, j->second.texCoordQuadVect) ||
        !sameBits(i->second.verticesTriVect, j->second.verticesTriVect) ||
        !sameBits(i->second.texCoordTriVect, j->second.texCoordTriVect))
      return false;
  }
  return true;
}

// The geometry a region builds on its first draw (the upload is left out).
// Regions large enough for the grid test are built a second time with the
// literal one, from the same point of the texture-offset generator.
void buildRegionGeometry(const WorldRegion& region) {
  const std::vector<CubeZone>& zones = region.zones();
  if (zones.empty()) return;
  const uint32_t generatorState = stdRand().getState();
  VBOSet built;
  WorldRegion::appendZonesGeometry(built, zones, false);
  if (zones.size() < WorldRegion::GRID_THRESHOLD || zones.size() > MAX_COMPARED_ZONES) return;
  stdRand().setState(generatorState);
  VBOSet literal;
  WorldRegion::appendZonesGeometry(literal, zones, true);
  if (!sameGeometry(built, literal)) fuzzFinding("the grid and the literal hidden-face tests disagree");
}

void useLoadedWorld(IndexedWorld& world) {
  WorldIndexator& indexator = world.getWorldIndexator();
  // A zone with a negative type index ends in the designed report here.
  completesWithoutFatalReport([&] {
    for (const auto& region : indexator.regions()) {
      if (region == nullptr) continue;
      if (region->isEmpty()) fuzzFinding("a region without content was kept after loading");
      buildRegionGeometry(*region);
      for (const CubeZone& zone : region->zones()) indexator.containsPoint(zone.center);
    }
  });

  if (indexator.getNbCells() > MAX_ROUND_TRIP_CELLS) return;
  WorldFileWriter first;
  world.writeWorld(first);
  const std::vector<uint8_t> saved = first.bytes();
  WorldFileReader reader(saved.data(), saved.size());
  if (!completesWithoutFatalReport([&] { world.readWorld(reader); }))
    fuzzFinding("a saved world does not load again");
  if (reader.remaining() != 0) fuzzFinding("a saved world loads without reaching its end");
  WorldFileWriter second;
  world.writeWorld(second);
  if (second.bytes() != saved) fuzzFinding("saving the world read back from a save gives other bytes");
}

void fuzzWorldFile(const uint8_t* data, size_t size) {
  const ScratchFolder& scratch = scratchFolder();
  scratch.write("world.dat", data, size);
  const InsideScratchFolder inside(scratch);
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    if (completesWithoutFatalReport([&] { world.loadWorldFrom(scratch.pathOf("world.dat")); }))
      useLoadedWorld(world);
  }
  setCubeTextureSource(nullptr);
  if (cubeTypeManager != nullptr || worldIndexator != nullptr || cotm != nullptr)
    fuzzFinding("a process-wide world singleton outlives its indexed world");
  if (textures.getNbLive() != 0) fuzzFinding("face textures were not given back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzFatalHandler();
  // A few bytes may legally ask for a table of a million regions, whose
  // every cell the table walks visit; a smaller table reaches the same
  // code (the limit's refusals included) at a fraction of the cost.
  WorldIndexator::setMaxTableCells(int64_t{1} << 14);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWorldFile(data, size);
  return 0;
}
