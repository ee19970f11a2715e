/*
 * Turns a box content into the bytes of a world file and back. Both directions follow one
 * sequence: types, table numbers, then for each region a section of zones and one of objects.
 * Writing cuts zones at region borders, and reading does not join them again, so a zone that
 * crossed a border comes back as several. Reading gathers everything in the file's own coordinates
 * while growing the bounds lo .. hi, and moves it to (0, 0, 0) only once the last region is read.
 */
#include "world/BoxContentFile.h"

#include "core/Fatal.h"
#include "core/RegularFile.h"
#include "core/SafeFileWriter.h"
#include "world/CubeGrid.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Cells farther out than this cannot be filed in any world.
constexpr double MAX_CELL = 1 << 25;

// A zone is made from its centre and size, not its corners: cells 2 .. 5 become a size of 3 edges
// about a centre at 3.5 edges.
void writeZone(WorldFileWriter& writer, const CellBox& cells, int32_t type) {
  Float3 size, centre;
  for (int a = 0; a < 3; ++a) {
    size[a] = static_cast<float>((cells.hi[a] - cells.lo[a]) * CUBE_EDGE_UNITS);
    centre[a] = static_cast<float>(cells.lo[a] * CUBE_EDGE_UNITS) + size[a] * 0.5f;
  }
  CubeZone(centre, size, type).write(writer);
}

// The part of the zone inside the region's cells, false when none.
bool partInRegion(const CellBox& zone, const CellBox& region, CellBox& part) {
  for (int a = 0; a < 3; ++a) {
    part.lo[a] = std::max(zone.lo[a], region.lo[a]);
    part.hi[a] = std::min(zone.hi[a], region.hi[a]);
    // The upper bounds are excluded, so boxes that only touch share no cell. On false, `part` is
    // half filled and must not be used.
    if (part.lo[a] >= part.hi[a]) return false;
  }
  return true;
}

// A coordinate of a zone read from a file as a cell.
int cellOfCoordinate(float v) {
  // The test comes before the conversion, because turning a NaN or a huge float into an int is
  // undefined. The limit also keeps the difference of two cells well within an int.
  CHECK_MSG(std::isfinite(v) && std::fabs(static_cast<double>(v) / CUBE_EDGE) < MAX_CELL,
            "a zone of the world file lies beyond the world's bounds");
  return nearestGridLine(v);
}

// Grows the box lo .. hi to hold the cells a .. b.
void grow(Int3& lo, Int3& hi, Int3 a, Int3 b) {
  for (int i = 0; i < 3; ++i) {
    lo[i] = std::min(lo[i], a[i]);
    hi[i] = std::max(hi[i], b[i]);
  }
}

// Rounds down where zone borders round to the nearest line: an object at 2.7 edges lies in cell 2,
// while a zone border there goes to 3.
int cellOfObject(float v) {
  CHECK_MSG(std::isfinite(v) && std::fabs(static_cast<double>(v) / CUBE_EDGE) < MAX_CELL,
            "an object of the world file lies beyond the world's bounds");
  return static_cast<int>(std::floor(v / CUBE_EDGE));
}

}  // namespace

// Every region goes through the whole list of zones and objects, so the work grows with regions
// times content. Coordinates are written from the box's corner, not the region's, which lets the
// reader ignore which region it is in.
std::vector<uint8_t> boxContentWorldFile(const BoxContent& content, int regionCubes) {
  CHECK(content.isWellFormed() && regionCubes > 0);
  WorldFileWriter writer;
  writeWorldFileStart(writer);
  writer.writeInt32(static_cast<int32_t>(content.types.size()));
  for (const CubeTypeDescription& type : content.types) type.write(writer);
  Int3 regions;
  // Rounds up, so 33 cells in regions of 16 take 3. A size of 0 still gets one region, because
  // readBoxContent refuses an empty table.
  for (int a = 0; a < 3; ++a) regions[a] = std::max(1, (content.size[a] + regionCubes - 1) / regionCubes);
  for (int a = 0; a < 3; ++a) writer.writeInt32(0);
  for (int a = 0; a < 3; ++a) writer.writeInt32(regions[a]);
  const float regionUnits = static_cast<float>(regionCubes) * CUBE_EDGE;
  for (int x = 0; x < regions.x(); ++x)
    for (int y = 0; y < regions.y(); ++y)
      for (int z = 0; z < regions.z(); ++z) {
        const Int3 index(x, y, z);
        const CellBox region{index * regionCubes, (index + Int3(1, 1, 1)) * regionCubes};
        std::vector<std::pair<CellBox, int32_t>> parts;
        for (const BoxContent::Zone& zone : content.zones) {
          CellBox part;
          if (partInRegion(zone.cells, region, part)) parts.emplace_back(part, zone.type);
        }
        writer.writeInt32(static_cast<int32_t>(parts.size()));
        // With the count, this makes 8 bytes of header per section, hence the 16 per region that
        // readBoxContent reckons with.
        writer.writeInt32(0);
        for (const auto& [part, type] : parts) writeZone(writer, part, type);
        std::vector<const BoxContent::Object*> objects;
        for (const BoxContent::Object& object : content.objects) {
          bool inside = true;
          // Rounding down puts an object on a region border in the upper region alone: with 16
          // cubes per region, one at 16 edges goes to index 1.
          for (int a = 0; a < 3; ++a)
            inside = inside && static_cast<int>(std::floor(object.offset[a] / regionUnits)) == index[a];
          if (inside) objects.push_back(&object);
        }
        writer.writeInt32(static_cast<int32_t>(objects.size()));
        writer.writeInt32(0);
        for (const BoxContent::Object* object : objects) {
          writer.writePoints(&object->offset, 1);
          writer.writeInt32(object->id);
        }
      }
  return writer.bytes();
}

// The bytes are complete in memory before the file is touched.
bool saveBoxContentFile(const BoxContent& content, const std::string& fileName, int regionCubes) {
  return writeFileAtomically(fileName, boxContentWorldFile(content, regionCubes));
}

BoxContent readBoxContent(WorldFileReader& reader) {
  readWorldFileStart(reader);
  BoxContent content;
  const int32_t nbTypes =
      reader.readCount(CubeType::MIN_RECORD_SIZE, "the cube type count is negative or beyond the file end");
  for (int32_t i = 0; i < nbTypes; ++i) content.types.push_back(CubeTypeDescription::read(reader));
  Int3 size;
  // These three numbers are skipped: positions are read as they stand and moved by `lo` at the
  // end.
  for (int a = 0; a < 3; ++a) reader.readInt32();
  for (int a = 0; a < 3; ++a) size[a] = reader.readInt32();
  CHECK_MSG(size > Int3(0, 0, 0), "the world file's region table size is not positive");
  int64_t nbRegions = 1;
  for (int a = 0; a < 3; ++a) {
    // Tested after each factor, so the product is held to the file's length before the next one
    // multiplies it. A table of 4 x 4 x 4 needs at least 1024 bytes.
    nbRegions *= size[a];
    // Every region has at least its two section headers in the file.
    CHECK_MSG(nbRegions * 16 <= reader.remaining(), "the world file's region table is longer than the file");
  }

  std::vector<BoxContent::Zone> zones;
  std::vector<CustomObject> objects;
  Int3 lo(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
  // The bounds start inside out, so the first call of `grow` sets both.
  Int3 hi = lo * -1;
  for (int64_t r = 0; r < nbRegions; ++r) {
    WorldRegion region;
    region.read(reader, false);
    region.read(reader, true);
    for (const CubeZone& zone : region.zones()) {
      // Skipped before `grow`, so a zone without a type does not widen the box.
      if (zone.cubeTypeIndex < 0 || zone.cubeTypeIndex >= nbTypes) continue;
      BoxContent::Zone cells;
      cells.type = zone.cubeTypeIndex;
      bool flat = false;
      for (int a = 0; a < 3; ++a) {
        cells.cells.lo[a] = cellOfCoordinate(zone.getMin()[a]);
        cells.cells.hi[a] = cellOfCoordinate(zone.getMax()[a]);
        // A zone from 2.1 to 2.4 edges rounds to 2 .. 2 and is dropped. The loop still goes
        // through the other axes, so their bounds are checked too.
        flat = flat || cells.cells.lo[a] >= cells.cells.hi[a];
      }
      if (flat) continue;
      grow(lo, hi, cells.cells.lo, cells.cells.hi);
      zones.push_back(cells);
    }
    for (const CustomObject& object : region.objects()) {
      Int3 cell;
      for (int a = 0; a < 3; ++a) cell[a] = cellOfObject(object.position[a]);
      grow(lo, hi, cell, cell + Int3(1, 1, 1));
      objects.push_back(object);
    }
  }
  // Without this return, `hi - lo` would overflow on the starting bounds. The types read so far
  // are still handed back.
  if (zones.empty() && objects.empty()) return content;
  content.size = hi - lo;
  // With a zone at 10 .. 14 and an object in cell 8 on some axis, lo is 8, the size 6 and the zone
  // becomes 2 .. 6.
  for (BoxContent::Zone& zone : zones) {
    zone.cells.lo -= lo;
    zone.cells.hi -= lo;
  }
  content.zones = std::move(zones);
  const Float3 origin = cellToWorld(lo);
  for (const CustomObject& object : objects) content.objects.push_back({object.position - origin, object.id});
  CHECK_MSG(content.isWellFormed(), "the world file's content does not fit in its box");
  return content;
}

BoxContent loadBoxContentFile(const std::string& fileName) {
  RegularFile file(fileName);
  // Asked first, so that a path to something other than a regular file gets its own message, not
  // the one about opening.
  CHECK_MSG(file.state() != RegularFile::State::NotRegular, "the world file is not a regular file");
  CHECK_MSG(file.isOpen(), "the world file cannot be opened");
  WorldFileReader reader(file.stream(), file.size());
  return readBoxContent(reader);
}
