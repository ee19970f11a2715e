// A box content on its own: turning and mirroring, the matching of its
// cube types to a world's, placing it in a world (replacing what lies in
// its box) and its world file (a prefab).
#include "world/BoxContent.h"
#include "world/BoxContentFile.h"
#include "world/BoxPlacement.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/ZoneCreation.h"
#include "world/ZoneOverlap.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int OVERLAP = -2;
using Cell = std::tuple<int, int, int>;
using CellTypes = std::map<Cell, int>;

Cell cellOf(Int3 c) { return Cell(c.x(), c.y(), c.z()); }

// The type of every filled cell of the content (OVERLAP where two zones meet).
CellTypes contentCells(const BoxContent& content) {
  CellTypes cells;
  for (const BoxContent::Zone& zone : content.zones)
    for (int x = zone.cells.lo.x(); x < zone.cells.hi.x(); ++x)
      for (int y = zone.cells.lo.y(); y < zone.cells.hi.y(); ++y)
        for (int z = zone.cells.lo.z(); z < zone.cells.hi.z(); ++z) {
          auto [at, fresh] = cells.emplace(Cell(x, y, z), zone.type);
          if (!fresh) at->second = OVERLAP;
        }
  return cells;
}

// The same for the world's zones, as cells relative to `origin`.
CellTypes worldCells(const WorldIndexator& ix, Int3 origin) {
  CellTypes cells;
  for (const auto& region : ix.regions()) {
    if (region == nullptr) continue;
    for (const CubeZone& zone : region->zones()) {
      Int3 lo, hi;
      for (int a = 0; a < 3; ++a) {
        lo[a] = static_cast<int>(std::lround(zone.getMin()[a] / 10.f));
        hi[a] = static_cast<int>(std::lround(zone.getMax()[a] / 10.f));
      }
      for (int x = lo.x(); x < hi.x(); ++x)
        for (int y = lo.y(); y < hi.y(); ++y)
          for (int z = lo.z(); z < hi.z(); ++z) {
            auto [at, fresh] = cells.emplace(cellOf(Int3(x, y, z) - origin), zone.cubeTypeIndex);
            if (!fresh) at->second = OVERLAP;
          }
    }
  }
  return cells;
}

std::vector<CustomObject> worldObjects(const WorldIndexator& ix) {
  std::vector<CustomObject> all;
  for (const auto& region : ix.regions())
    if (region != nullptr) all.insert(all.end(), region->objects().begin(), region->objects().end());
  return all;
}

CubeTypeDescription typeNamed(const std::string& name, bool collidable = true) {
  CubeTypeDescription type;
  for (std::string& face : type.names) face = name + ".png";
  type.collidable = collidable;
  return type;
}

// Two zones of two types and two objects, one on a cell's minimum corner
// (as 'x' places them), one inside a cell, in a 3 x 2 x 5 box.
BoxContent sample() {
  BoxContent content;
  content.size = Int3(3, 2, 5);
  content.types = {typeNamed("brick"), typeNamed("glass", false)};
  content.zones = {{CellBox{Int3(0, 0, 0), Int3(1, 1, 2)}, 0}, {CellBox{Int3(1, 0, 3), Int3(3, 2, 5)}, 1}};
  content.objects = {{Float3(0.f, 0.f, 0.f), 7}, {Float3(12.5f, 5.f, 47.5f), 8}};
  return content;
}

bool sameContent(const BoxContent& a, const BoxContent& b) {
  if (!(a.size == b.size) || a.types != b.types || a.zones.size() != b.zones.size() ||
      a.objects.size() != b.objects.size())
    return false;
  for (size_t i = 0; i < a.zones.size(); ++i)
    if (!(a.zones[i].cells.lo == b.zones[i].cells.lo && a.zones[i].cells.hi == b.zones[i].cells.hi &&
          a.zones[i].type == b.zones[i].type))
      return false;
  for (size_t i = 0; i < a.objects.size(); ++i)
    if (!(a.objects[i].offset == b.objects[i].offset && a.objects[i].id == b.objects[i].id)) return false;
  return true;
}

// The cell an object lies in.
Int3 objectCell(const BoxContent::Object& object) {
  Int3 c;
  for (int a = 0; a < 3; ++a) c[a] = static_cast<int>(std::floor(object.offset[a] / 10.f));
  return c;
}

}  // namespace

// Each case: the transform, how a cell of the 3 x 2 x 5 sample moves, the
// size it gets.
TEST(BoxContentTest, TurningAndMirroringMoveZonesObjectsAndSizeTogether) {
  struct Case {
    const char* name;
    BoxContent (*transform)(const BoxContent&);
    Int3 (*cell)(Int3);
    Int3 size;
  };
  const Case cases[] = {
      {"quarter turn", [](const BoxContent& c) { return c.turnedQuarter(); },
       [](Int3 c) { return Int3(c.z(), c.y(), 3 - 1 - c.x()); }, Int3(5, 2, 3)},
      {"mirror x", [](const BoxContent& c) { return c.mirrored(0); },
       [](Int3 c) { return Int3(3 - 1 - c.x(), c.y(), c.z()); }, Int3(3, 2, 5)},
      {"mirror z", [](const BoxContent& c) { return c.mirrored(2); },
       [](Int3 c) { return Int3(c.x(), c.y(), 5 - 1 - c.z()); }, Int3(3, 2, 5)},
  };
  const BoxContent original = sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxContent moved = c.transform(original);
    EXPECT_TRUE(moved.isWellFormed());
    EXPECT_EQ(moved.size, c.size);
    CellTypes expected;
    for (const auto& [cell, type] : contentCells(original))
      expected[cellOf(c.cell(Int3(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell))))] = type;
    EXPECT_EQ(contentCells(moved), expected);
    // Each object goes with its cell; one on a cell's minimum corner stays
    // on the minimum corner of the cell it goes to.
    ASSERT_EQ(moved.objects.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(objectCell(moved.objects[i]), c.cell(objectCell(original.objects[i])));
      EXPECT_EQ(moved.objects[i].id, original.objects[i].id);
    }
    EXPECT_EQ(moved.objects[0].offset, Float3(c.cell(Int3(0, 0, 0))) * 10.f);
  }
  // The object inside a cell turns about the cell's centre.
  EXPECT_EQ(original.turnedQuarter().objects[1].offset, Float3(47.5f, 5.f, 17.5f));

  // Four turns, or two mirrors, give the content back exactly.
  BoxContent turned = original;
  for (int i = 0; i < 4; ++i) {
    turned = turned.turnedQuarter();
    EXPECT_EQ(sameContent(turned, original), i == 3);
  }
  EXPECT_TRUE(sameContent(original.mirrored(0).mirrored(0), original));
  EXPECT_TRUE(sameContent(original.mirrored(2).mirrored(2), original));
  EXPECT_FALSE(sameContent(original.mirrored(0), original));
}

TEST(BoxContentTest, TypesAreMatchedByWhatTheyAre) {
  BoxContent content;
  content.size = Int3(5, 1, 1);
  // brick, stone, brick (not collidable: another type), moss (used by no
  // zone), sand twice.
  content.types = {typeNamed("brick"), typeNamed("stone"), typeNamed("brick", false),
                   typeNamed("moss"),  typeNamed("sand"),  typeNamed("sand")};
  for (int32_t t : {0, 1, 2, 4, 5}) content.zones.push_back({CellBox{Int3(t % 5, 0, 0), Int3(t % 5 + 1, 1, 1)}, t});
  const std::vector<CubeTypeDescription> world = {typeNamed("grass"), typeNamed("stone"), typeNamed("brick"),
                                                  typeNamed("stone")};
  const CubeTypeMatch match = matchCubeTypes(content, world);
  EXPECT_EQ(match.worldIndex, (std::vector<int32_t>{2, 1, 4, -1, 5, 5}));
  ASSERT_EQ(match.toAppend.size(), 2u);
  EXPECT_TRUE(match.toAppend[0] == typeNamed("brick", false));
  EXPECT_TRUE(match.toAppend[1] == typeNamed("sand"));
  EXPECT_EQ(match.nbReused, 2);
  // Every texture option and each of the six names tells types apart.
  CubeTypeDescription other = typeNamed("stone");
  other.names[5] = "stone_side.png";
  EXPECT_FALSE(other == typeNamed("stone"));
  for (bool CubeTypeDescription::*option : {&CubeTypeDescription::textureRepeat, &CubeTypeDescription::textureFullScale,
                                            &CubeTypeDescription::textureFixedOffset}) {
    CubeTypeDescription changed = typeNamed("stone");
    changed.*option = true;
    EXPECT_FALSE(changed == typeNamed("stone"));
  }
}

// A content placed twice at one place over a floor across region borders:
// the box holds only the content, what lies outside it stays, every cell
// once, the objects in the box are the content's.
TEST(BoxContentTest, PlacingReplacesWhatLiesInTheBox) {
  HeadlessWorld h;
  h.addType();
  h.addType();
  createZones(*h.world, Int3(-40, -1, -40), Int3(40, 0, 40), 0);
  createZones(*h.world, Int3(-3, 0, -3), Int3(3, 4, 3), 1);
  h.world->addCustomObject(Float3(0.f, 0.f, 0.f), 3);
  h.world->addCustomObject(Float3(100.f, 0.f, 100.f), 4);
  const CellTypes before = worldCells(h.indexator(), Int3(0, 0, 0));

  BoxContent content = sample();
  content.types = {CubeTypeDescription::of(h.world->getCubeTypeManager().peekCubeType(1)),
                   CubeTypeDescription::of(h.world->getCubeTypeManager().peekCubeType(0))};
  const Int3 corner(-2, -1, -2);
  const CellBox box{corner, corner + content.size};
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const BoxPlacement placement = placeBoxContent(*h.world, content, corner);
    EXPECT_TRUE(placement.placed);
    // The second zone crosses the borders at x = 0 and y = 0.
    EXPECT_EQ(placement.nbZones, 5);
    EXPECT_EQ(placement.nbObjects, 2);
    EXPECT_EQ(placement.nbTypesReused, 2);
    EXPECT_EQ(placement.nbTypesAdded, 0);
    EXPECT_EQ(placement.nbObjectsRemoved, pass == 0 ? 1 : 2);
    const CellTypes now = worldCells(h.indexator(), Int3(0, 0, 0));
    CellTypes expected;
    for (const auto& [cell, type] : before) {
      const Int3 c(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
      if (!(c >= box.lo && c < box.hi)) expected[cell] = type;
    }
    for (const auto& [cell, type] : contentCells(content))
      expected[cellOf(Int3(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell)) + corner)] = 1 - type;
    EXPECT_EQ(now, expected);
    std::vector<int32_t> ids;
    for (const CustomObject& object : worldObjects(h.indexator())) ids.push_back(object.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 7, 8}));
  }
  // An empty content clears its box, without growing the table.
  BoxContent air;
  air.size = Int3(2, 2, 2);
  const Int3 extentBefore = h.indexator().tableRegionSize;
  const BoxPlacement cleared = placeBoxContent(*h.world, air, Int3(20, -1, 20));
  EXPECT_TRUE(cleared.placed);
  EXPECT_EQ(cleared.nbZonesRemoved, 1);
  const CellTypes afterAir = worldCells(h.indexator(), Int3(0, 0, 0));
  for (int x = 20; x < 22; ++x)
    for (int z = 20; z < 22; ++z) EXPECT_EQ(afterAir.count(Cell(x, -1, z)), 0u);
  EXPECT_EQ(afterAir.count(Cell(19, -1, 20)), 1u);
  EXPECT_EQ(placeBoxContent(*h.world, air, Int3(1000, 1000, 1000)).nbZonesRemoved, 0);
  EXPECT_EQ(h.indexator().tableRegionSize, extentBefore);
  // Beyond the world's bounds nothing changes, an empty content neither.
  EXPECT_FALSE(placeBoxContent(*h.world, air, Int3(0, -2147483647, 0)).placed);
  WorldFileWriter before2;
  h.world->writeWorld(before2);
  EXPECT_FALSE(placeBoxContent(*h.world, content, Int3(WorldIndexator::MAX_REGION_INDEX * 32 + 30, 0, 0)).placed);
  WorldFileWriter after2;
  h.world->writeWorld(after2);
  EXPECT_TRUE(before2.bytes() == after2.bytes());
}

// Copied in one world, placed in another: the type both have is reused,
// the other appended; the cells are those copied.
TEST(BoxContentTest, AContentCopiedInOneWorldPlacesInAnother) {
  BoxContent copied;
  CellTypes cellsCopied;
  {
    HeadlessWorld a;
    a.addType();  // t0
    a.addType();  // t1
    createZones(*a.world, Int3(30, 0, 30), Int3(34, 2, 34), 0);
    createZones(*a.world, Int3(31, 2, 31), Int3(33, 3, 33), 1);
    a.world->addCustomObject(Float3(320.f, 30.f, 320.f), 5);
    copied =
        BoxContent::copyOf(a.indexator(), a.world->getCubeTypeManager(), CellBox{Int3(29, 0, 29), Int3(35, 4, 35)});
    cellsCopied = worldCells(a.indexator(), Int3(29, 0, 29));
  }
  EXPECT_EQ(copied.size, Int3(6, 4, 6));
  EXPECT_EQ(copied.zones.size(), 8u);  // each block in four pieces
  EXPECT_EQ(contentCells(copied), cellsCopied);

  HeadlessWorld b;
  b.addType(false);  // "t0" names, but not solid: another type
  b.addType();       // t1, as in the first world
  const BoxPlacement placement = placeBoxContent(*b.world, copied, Int3(0, 10, 0));
  EXPECT_EQ(placement.nbTypesReused, 1);
  EXPECT_EQ(placement.nbTypesAdded, 1);
  ASSERT_EQ(b.world->getNbCubeType(), 3);
  EXPECT_TRUE(CubeTypeDescription::of(b.world->getCubeTypeManager().peekCubeType(2)) == copied.types[0]);
  CellTypes expected;
  for (const auto& [cell, type] : cellsCopied) expected[cell] = type == 0 ? 2 : 1;
  EXPECT_EQ(worldCells(b.indexator(), Int3(0, 10, 0)), expected);
  const std::vector<CustomObject> objects = worldObjects(b.indexator());
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].position, Float3(30.f, 130.f, 30.f));
}

// A prefab is a world file the game's loader reads; read back, it is the
// content again, with its box where its zones and objects are.
TEST(BoxContentTest, APrefabIsAWorldFileOfTheContent) {
  BoxContent content = sample();
  // Larger than a region along x, and an object in the far region.
  content.size = Int3(40, 2, 5);
  content.zones.push_back({CellBox{Int3(2, 0, 0), Int3(40, 1, 1)}, 0});
  content.objects.push_back({Float3(395.f, 0.f, 0.f), 9});
  const std::vector<uint8_t> file = boxContentWorldFile(content, 32);

  HeadlessWorld h;
  WorldFileReader gameReader(file.data(), file.size());
  h.world->readWorld(gameReader);
  ASSERT_EQ(h.world->getNbCubeType(), 2);
  EXPECT_TRUE(CubeTypeDescription::of(h.world->getCubeTypeManager().peekCubeType(1)) == content.types[1]);
  EXPECT_EQ(worldCells(h.indexator(), Int3(0, 0, 0)), contentCells(content));
  EXPECT_EQ(h.indexator().fileTableOrigin, Int3(0, 0, 0));
  EXPECT_EQ(h.indexator().fileTableSize, Int3(2, 1, 1));
  EXPECT_EQ(worldObjects(h.indexator()).size(), 3u);

  WorldFileReader reader(file.data(), file.size());
  const BoxContent back = readBoxContent(reader);
  EXPECT_EQ(back.size, content.size);
  EXPECT_TRUE(back.types == content.types);
  EXPECT_EQ(contentCells(back), contentCells(content));
  ASSERT_EQ(back.objects.size(), 3u);
  std::map<int32_t, Float3> offsets;
  for (const BoxContent::Object& object : back.objects) offsets[object.id] = object.offset;
  EXPECT_EQ(offsets[7], Float3(0.f, 0.f, 0.f));
  EXPECT_EQ(offsets[8], Float3(12.5f, 5.f, 47.5f));
  EXPECT_EQ(offsets[9], Float3(395.f, 0.f, 0.f));

  // A world whose content lies elsewhere: its box starts at its content.
  createZones(*h.world, Int3(-7, 3, 100), Int3(-5, 4, 101), 1);
  h.indexator().clearRegionAt(Float3(5.f, 5.f, 5.f));
  h.indexator().clearRegionAt(Float3(325.f, 5.f, 5.f));
  h.world->addCustomObject(Float3(-45.f, 60.f, 1005.f), 2);
  WorldFileWriter writer;
  h.world->writeWorld(writer);
  WorldFileReader elsewhere(writer.bytes().data(), writer.bytes().size());
  const BoxContent moved = readBoxContent(elsewhere);
  EXPECT_EQ(moved.size, Int3(3, 4, 1));
  EXPECT_EQ(contentCells(moved), (CellTypes{{Cell(0, 0, 0), 1}, {Cell(1, 0, 0), 1}}));
  ASSERT_EQ(moved.objects.size(), 1u);
  EXPECT_EQ(moved.objects[0].offset, Float3(25.f, 30.f, 5.f));
}

// Cells covered twice, in the zones of one region: each counted once
// however many zones cover it.
TEST(BoxContentTest, CellsCoveredByTwoZonesAreCounted) {
  struct Case {
    const char* name;
    std::vector<CellBox> boxes;
    int64_t cells;
  };
  const Case cases[] = {
      {"side by side", {{Int3(0, 0, 0), Int3(2, 2, 2)}, {Int3(2, 0, 0), Int3(4, 2, 2)}}, 0},
      {"one inside another", {{Int3(0, 0, 0), Int3(4, 4, 4)}, {Int3(1, 1, 1), Int3(3, 3, 2)}}, 4},
      {"three on one cell",
       {{Int3(0, 0, 0), Int3(1, 1, 1)}, {Int3(0, 0, 0), Int3(1, 1, 1)}, {Int3(0, 0, 0), Int3(1, 1, 1)}},
       1},
      {"crossing bars",
       {{Int3(0, 1, 1), Int3(5, 2, 2)},
        {Int3(1, 0, 1), Int3(2, 5, 2)},
        {Int3(1, 1, 0), Int3(2, 2, 5)},
        {Int3(3, 1, 1), Int3(4, 2, 3)}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorld h;
    h.addType();
    for (const CellBox& box : c.boxes) createZones(*h.world, box.lo + Int3(40, 0, 40), box.hi + Int3(40, 0, 40), 0);
    EXPECT_EQ(countCellsCoveredTwice(h.indexator(), 1), c.cells);
    EXPECT_EQ(countCellsCoveredTwice(h.indexator(), 0), 0);
  }
}
