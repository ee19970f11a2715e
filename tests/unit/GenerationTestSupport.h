#pragma once

// Comparing generated landscapes: the zones of a world in table order, the
// zones a generation makes in a fresh headless world from a given state of
// the process-wide generator, and the zones of a saved world file. Shared by
// the generator's tests and the editor's generation cases.

#include "generation/RegionPlan.h"
#include "world/StdRand.h"
#include "WorldTestSupport.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct ZoneRecord {
  Float3 center;
  Float3 size;
  int32_t type = 0;
  bool operator==(const ZoneRecord& o) const { return center == o.center && size == o.size && type == o.type; }
};

inline std::ostream& operator<<(std::ostream& out, const ZoneRecord& z) {
  return out << "{" << z.center << " " << z.size << " type " << z.type << "}";
}

inline std::ostream& operator<<(std::ostream& out, const ZoneRequest& r) {
  return out << "{" << r.cornerA << " " << r.cornerB << " type " << r.cubeType << "}";
}

// The zone of the cells lo..hi (exclusive).
inline ZoneRecord cellZone(Int3 lo, Int3 hi, int32_t type) {
  const Float3 size = Float3(hi - lo) * 10.f;
  return {Float3(lo) * 10.f + size * 0.5f, size, type};
}

// Every zone of the table, region after region; cells without a region are
// skipped.
inline std::vector<ZoneRecord> zonesInTableOrder(WorldIndexator& indexator) {
  std::vector<ZoneRecord> zones;
  for (const auto& region : indexator.regions()) {
    if (!region) continue;
    for (const CubeZone& zone : region->zones()) zones.push_back({zone.center, zone.size, zone.cubeTypeIndex});
  }
  return zones;
}

// Runs `generate` on a fresh headless world holding `nbTypes` cube types,
// with the process-wide generator at `randState` (restored afterwards), and
// returns the zones it made and, in `stateAfter`, where the generator ended.
inline std::vector<ZoneRecord> zonesOfGeneration(uint32_t randState, int nbTypes,
                                                 const std::function<void(IndexedWorld&)>& generate,
                                                 uint32_t* stateAfter = nullptr) {
  HeadlessWorld h;
  for (int i = 0; i < nbTypes; ++i) h.addType();
  const uint32_t saved = stdRand().getState();
  stdRand().setState(randState);
  generate(*h.world);
  if (stateAfter != nullptr) *stateAfter = stdRand().getState();
  stdRand().setState(saved);
  return zonesInTableOrder(h.indexator());
}

// The zones of a saved world file, read into a headless world.
inline std::vector<ZoneRecord> zonesOfWorldFile(const std::string& path) {
  HeadlessWorld h;
  h.world->loadWorldFrom(path);
  return zonesInTableOrder(h.indexator());
}
