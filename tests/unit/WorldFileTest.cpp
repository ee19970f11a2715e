/*
 * Checks the world file format by building files byte by byte, loading them into a headless world
 * and comparing what is saved again. ByteBuilder and smallWorld make the input by hand, so that a
 * test can have one field lie, while fillEveryKindOfRecord makes a world through the program's own
 * calls and saved gives its bytes without touching the disk. The fixture owns a scratch folder in
 * which the tests place their files. Loads that must fail end the process, so they run in a child
 * process through EXPECT_EXIT, whereas a failed save must return false and leave the old file
 * alone.
 */
#include "core/Fatal.h"
#include "world/CubeZone.h"
#include "world/CustomObjectTypeManager.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends values in the layout of the file: integers and floats as four bytes with the lowest
// first, strings as bare bytes without length or terminator. A caller that needs a length writes
// it first with i32.
struct ByteBuilder {
  Bytes bytes;
  void i32(int32_t v) {
    // The cast to unsigned makes the shift well defined for negative values: -1 gives FF FF FF FF,
    // and 1 gives 01 00 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  void f32(float v) {
    int32_t bits;
    // Copies the bit pattern rather than converting the value, so 1.f is stored as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    i32(bits);
  }
  void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
};

// Fields of the small hand-made world that the malformed cases change.
struct SmallWorld {
  std::string magic = "WORLD";
  int32_t version = 1;
  int32_t nbTypes = 1;
  // Matches the five letters of "a.png", which are written whatever this says; another value makes
  // the length disagree with the text behind it.
  int32_t firstNameLength = 5;
  Int3 origin{-1, -1, -1};
  // Written as the table size only. The number of regions that really follow is emptyRegions plus
  // one, so a test that changes the size of a file meant to load must change emptyRegions too: 2 x
  // 2 x 2 needs 7, 1 x 1 x 1 needs 0.
  Int3 size{2, 2, 2};
  int32_t nbZones = 1;
  // The length the file claims for the extra bytes behind the zones; zoneExtraBytes is how many
  // are written. Keeping them apart lets a case claim more than is there.
  int32_t zoneExtraLength = 0;
  int zoneExtraBytes = 0;
  // The claimed count of shadow points on the first face, kept apart from pointsWritten for the
  // same reason. A file that is to load needs both equal.
  int32_t nbPoints = 3;
  int pointsWritten = 3;
  int emptyRegions = 7;
  int32_t nbObjects = 1;
  int32_t objectId = 3;
};

// One cube type; the initial table with one zone and one object in the
// region of absolute index (0, 0, 0), the last one written.
Bytes smallWorld(const SmallWorld& w = SmallWorld()) {
  ByteBuilder b;
  b.raw(w.magic);
  b.i32(w.version);
  b.i32(w.nbTypes);
  // Only the first name has a settable length; the other five are written with their true one, the
  // empty name as a bare zero.
  b.i32(w.firstNameLength);
  b.raw("a.png");
  for (const char* name : {"bb", "", "c", "d", "e"}) {
    b.i32(static_cast<int32_t>(std::strlen(name)));
    b.raw(name);
  }
  // The four flags of the cube type, one byte each. The explicit length is needed because a string
  // built from the literal alone would stop at its zero byte.
  b.raw(std::string("\1\1\0\1", 4));
  for (int a = 0; a < 3; ++a) b.i32(w.origin[a]);
  for (int a = 0; a < 3; ++a) b.i32(w.size[a]);
  for (int region = 0; region < w.emptyRegions; ++region) {
    // An empty region is 16 bytes: a count and an extra length for its zones, then the same pair
    // for its objects, all zero.
    for (int i = 0; i < 4; ++i) b.i32(0);
  }
  b.i32(w.nbZones);
  b.i32(w.zoneExtraLength);
  // Centre first, then size, the reverse of the arguments of addCubeZone. The cube reaches from 0
  // to 10 on each axis, so it contains (5, 5, 5).
  for (float v : {5.f, 5.f, 5.f, 10.f, 10.f, 10.f}) b.f32(v);
  b.i32(0);
  b.i32(0);
  b.i32(w.nbPoints);
  for (int p = 0; p < w.pointsWritten; ++p)
    for (float v : {1.f, 2.f, 3.f}) b.f32(v + static_cast<float>(p));
  // The second face has -1 where its point count would stand. The loader takes this value, while
  // -2 is refused as a bad count.
  b.i32(-1);
  for (int face = 2; face < 6; ++face) b.i32(0);
  // The filler is not zero, so a reader that failed to skip it would take 0xABABABAB for the
  // object count instead of a harmless 0.
  for (int i = 0; i < w.zoneExtraBytes; ++i) b.bytes.push_back(0xAB);
  b.i32(w.nbObjects);
  // The extra length of the object section, which no case changes.
  b.i32(0);
  for (float v : {7.f, 8.f, 9.f}) b.f32(v);
  b.i32(w.objectId);
  return b.bytes;
}

// Each test gets its own scratch folder, so the name "world.dat" can be reused from test to test
// without one seeing another's file.
class WorldFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratch.pathOf(name); }

  void writeFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  Bytes readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Loads the bytes as a world file in a fresh headless world; the fatal
  // report ends the process there.
  void load(const Bytes& bytes) {
    // Under EXPECT_EXIT this runs in the child, which ends without destroying the fixture; the
    // scratch folder therefore remains for the parent and for the next case. If the load returned
    // normally, the child would not exit as expected and the check would fail.
    writeFile("world.dat", bytes);
    HeadlessWorld h;
    CoutCapture out;
    h.world->loadWorldFrom(path("world.dat"));
  }

  ScopedScratchFolder scratch;
};

// The bytes of the world as the writer holds them in memory, so two worlds can be compared without
// a file in between.
Bytes saved(HeadlessWorld& h) {
  WorldFileWriter writer;
  h.world->writeWorld(writer);
  return writer.bytes();
}

// A world with every kind of record: several cube types (one with an empty
// name), zones with shadow lists, flagged faces, a reserved value and a type
// index past the list, objects, regions on both sides of the origin.
void fillEveryKindOfRecord(HeadlessWorld& h) {
  h.world->addCubeType({"grass.png", "", "dirt.png", "dirt.png", "side.png", "side.png"}, true, false, true, true);
  h.world->addCubeType({"glass.png", "glass.png", "g", "g", "g", "g"}, false, true, false, false);
  h.world->addCubeType({"x", "y", "z", "u", "v", "w"}, true, true, true, true);
  // An ASSERT that fails here leaves only this helper; the calling test goes on with a world that
  // is partly filled.
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 20, 30), Float3(5, 10, 15), 0));
  ASSERT_TRUE(h.world->addCubeZone(Float3(320, 10, 320), Float3(-160, 5, -160), 1));
  // Regions are 320 wide, so x = 645 lies in region 2, while the zone before it, at x = -160, lies
  // in region -1.
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(2 * 320 + 5, 5, 5), 2));
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(25, 5, 5), 7));  // no such type
  h.world->addCustomObject(Float3(1.5f, 2.5f, 3.5f), 0);
  // This object alone stretches the table to the left: -700 / 320 rounded down is -3, the origin
  // the round trip test expects.
  h.world->addCustomObject(Float3(-700, 0, 700), 12);
  WorldRegion* region = h.indexator().getRegion(h.indexator().getPosIndex(Float3(5, 10, 15)));
  WorldRegion::Edit edit = region->edit();
  CubeZone& zone = edit.zones()[0];
  zone.reserved = 1234567;
  zone.faceAwayFromLight = {true, false, true, false, false, true};
  zone.shadowTriangles.set(1, {Float3(2.5f, 1, 1), Float3(2.5f, 2, 1), Float3(2.5f, 1, 2)});
  zone.shadowTriangles.set(
      3, {Float3(0, 5, 0), Float3(1, 5, 0), Float3(0, 5, 1), Float3(-1, 5, 0), Float3(-1, 5, -1), Float3(0, 5, -1)});
  // Set to something other than zero so that the round trip can show that the file does not carry
  // them: after loading both are 0.
  edit.objects()[0].localVariable1 = 4.f;
  edit.objects()[0].localVariable2 = -2.f;
}

}  // namespace

// The size adds up as 5 for the magic, 4 for the version, 4 for the type count, 24 for the table
// origin and size, and 8 empty regions of 16 bytes: 37 + 128 = 165.
TEST_F(WorldFileTest, EmptyWorldIs165Bytes) {
  HeadlessWorld h;
  CoutCapture out;
  ASSERT_TRUE(h.world->saveWorldAs(path("world.dat")));
  EXPECT_EQ(out.text(), "==== Saving world to file '" + path("world.dat") + "'\n==== World saved to file\n");
  const Bytes bytes = readFile("world.dat");
  ASSERT_EQ(bytes.size(), 165u);
  ByteBuilder expected;
  expected.raw("WORLD");
  expected.i32(1);
  expected.i32(0);
  for (int v : {-1, -1, -1, 2, 2, 2}) expected.i32(v);
  for (int i = 0; i < 8 * 4; ++i) expected.i32(0);
  EXPECT_EQ(bytes, expected.bytes);
}

// Comparing saved bytes covers every field the file holds, but a field that is neither written nor
// read would pass unnoticed; the checks on the loaded objects after it cover some of those.
TEST_F(WorldFileTest, SaveLoadSaveGivesTheSameBytes) {
  Bytes first;
  {
    HeadlessWorld h;
    CoutCapture out;
    fillEveryKindOfRecord(h);
    first = saved(h);
    ASSERT_TRUE(h.world->saveWorldAs(path("world.dat")));
  }
  EXPECT_EQ(readFile("world.dat"), first);
  // The first world ended with the block above. Worlds share process-wide pointers such as
  // worldIndexator, so the two must not live at the same time.
  HeadlessWorld h;
  CoutCapture out;
  h.world->loadWorldFrom(path("world.dat"));
  EXPECT_EQ(out.text(), "==== Loading world from file '" + path("world.dat") + "'\n==== Loading world done\n");
  EXPECT_EQ(saved(h), first);

  // What was loaded: flags with empty lists, reserved, objects without
  // their local variables, the missing type kept but neither drawn nor solid.
  WorldRegion* region = h.indexator().getRegion(h.indexator().getPosIndex(Float3(5, 10, 15)));
  ASSERT_EQ(region->zones().size(), 2u);
  const CubeZone& zone = region->zones()[0];
  EXPECT_EQ(zone.reserved, 1234567);
  EXPECT_TRUE(zone.faceAwayFromLight[0]);
  EXPECT_TRUE(zone.shadowTriangles[0].empty());
  EXPECT_EQ(zone.shadowTriangles[3].size(), 6u);
  ASSERT_EQ(region->objects().size(), 1u);
  EXPECT_EQ(region->objects()[0].localVariable1, 0.f);
  EXPECT_EQ(region->objects()[0].localVariable2, 0.f);
  EXPECT_EQ(region->zones()[1].cubeTypeIndex, 7);
  // The other zone of this region spans x from 0 to 10, so at x = 25 only the zone with the
  // missing type could answer, and it must not count as solid.
  EXPECT_FALSE(h.indexator().containsPoint(Float3(25, 5, 5)));
  VBOSet set;
  region->zones()[1].buildGeometry(set, region->zones());
  EXPECT_TRUE(set.groups.empty());
  EXPECT_EQ(h.indexator().tableRegionOrigin, Int3(-3, -1, -1));
  EXPECT_EQ(h.world->getNbCubeType(), 3);
  EXPECT_EQ(h.world->getCubeType(0)->textureNames[1], "");
  EXPECT_FALSE(h.world->getCubeType(0)->textureFullScale);
}

// A file several times the reader's buffer: records and point lists cut by
// every refill, a point list longer than the buffer, shadows on several
// faces of one zone and flagged faces; what is loaded saves to the same bytes.
TEST_F(WorldFileTest, FileLargerThanTheReadBufferLoadsEveryRecord) {
  Bytes first;
  {
    HeadlessWorld h;
    CoutCapture out;
    h.world->addCubeType({"a", "b", "c", "d", "e", "f"}, true, true, true, true);
    for (int i = 0; i < 12000; ++i) {
      // Lays the zones out as a grid of 60 by 200 cubes, each 10 wide, that touch but do not
      // overlap. Zone 61 has its centre at x = 15, z = 15.
      const Float3 centre(static_cast<float>(i % 60) * 10.f + 5.f, 5.f, static_cast<float>(i / 60) * 10.f + 5.f);
      ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), centre, 0));
    }
    // Counts zones across all regions in table order and so differs from the order of adding. It
    // only seeds the patterns below.
    int n = 0;
    bool longFace = false;
    for (auto& region : h.indexator().regions()) {
      if (region == nullptr) continue;
      WorldRegion::Edit edit = region->edit();
      for (CubeZone& zone : edit.zones()) {
        ++n;
        for (size_t face = 0; face < 6; ++face) {
          // The second half of the condition flags the face n % 6, so no zone is without a flagged
          // face; the first half adds others irregularly.
          if ((n + static_cast<int>(face)) % 7 == 0 || static_cast<int>(face) == n % 6) zone.faceAwayFromLight[face] = true;
          // Of the six faces one passes, or two (0 and 5) when n is a multiple of 5. For n = 1, 3
          // + face is divisible by 5 only at face 2.
          if ((n * 3 + static_cast<int>(face)) % 5 != 0) continue;
          std::vector<Float3> points;
          // Whole triangles only, from 3 to 27 points. The varying length shifts the records
          // against the buffer, so that refills fall at different places within them.
          for (int k = 0; k < 3 * (1 + (n + static_cast<int>(face)) % 9); ++k)
            points.push_back(Float3(static_cast<float>(n), static_cast<float>(face), static_cast<float>(k)));
          zone.shadowTriangles.set(face, points);
        }
        if (n != 2500) continue;
        // At 12 bytes a point this one list takes 1.8 million bytes.
        zone.shadowTriangles.set(4, std::vector<Float3>(150000, Float3(1.5f, -2.5f, 3.25f)));
        longFace = true;
      }
    }
    // Without this check the test could pass without the long list, should fewer than 2500 zones
    // be visited.
    ASSERT_TRUE(longFace);
    first = saved(h);
    // Guards the purpose of the test: if the buffer grew beyond half the file, too few refills
    // would happen, and the counts above would have to be raised.
    ASSERT_GT(first.size(), 2 * WorldFileReader::BUFFER_SIZE);
    writeFile("world.dat", first);
  }
  HeadlessWorld h;
  CoutCapture out;
  h.world->loadWorldFrom(path("world.dat"));
  EXPECT_EQ(saved(h), first);
}

TEST_F(WorldFileTest, ASmallHandMadeWorldLoads) {
  writeFile("world.dat", smallWorld());
  HeadlessWorld h;
  CoutCapture out;
  h.world->loadWorldFrom(path("world.dat"));
  EXPECT_EQ(h.world->getCubeType(0)->textureNames[0], "a.png");
  EXPECT_TRUE(h.indexator().containsPoint(Float3(5, 5, 5)));
  WorldRegion* region = h.indexator().getRegion(h.indexator().getPosIndex(Float3(5, 5, 5)));
  ASSERT_EQ(region->objects().size(), 1u);
  EXPECT_EQ(region->objects()[0].id, 3);
}

// The object behind the extra bytes is the real check: its position comes out right only if
// exactly 12 bytes were skipped.
TEST_F(WorldFileTest, PositiveExtraLengthIsSkipped) {
  SmallWorld w;
  w.zoneExtraLength = 12;
  w.zoneExtraBytes = 12;
  writeFile("world.dat", smallWorld(w));
  HeadlessWorld h;
  CoutCapture out;
  h.world->loadWorldFrom(path("world.dat"));
  WorldRegion* region = h.indexator().getRegion(h.indexator().getPosIndex(Float3(5, 5, 5)));
  EXPECT_EQ(region->zones().size(), 1u);
  ASSERT_EQ(region->objects().size(), 1u);
  EXPECT_EQ(region->objects()[0].position, Float3(7, 8, 9));
}

// Another tool's table origin: regions land where their content is.
TEST_F(WorldFileTest, OddTableOriginIsFiledByAbsoluteIndex) {
  SmallWorld w;
  // The file holds a single region at absolute index (0, 0, 0). The loaded table still starts at
  // -1 and is 2 wide, so that region is found at table index (1, 1, 1).
  w.origin = Int3(0, 0, 0);
  w.size = Int3(1, 1, 1);
  w.emptyRegions = 0;
  writeFile("world.dat", smallWorld(w));
  HeadlessWorld h;
  CoutCapture out;
  h.world->loadWorldFrom(path("world.dat"));
  EXPECT_EQ(h.indexator().tableRegionOrigin, Int3(-1, -1, -1));
  EXPECT_EQ(h.indexator().tableRegionSize, Int3(2, 2, 2));
  EXPECT_EQ(h.indexator().getRegion(Int3(1, 1, 1))->zones().size(), 1u);
  EXPECT_TRUE(h.indexator().getRegion(Int3(0, 0, 0))->isEmpty());
  EXPECT_TRUE(h.indexator().containsPoint(Float3(5, 5, 5)));
}

// A small file may ask for a large table: only the regions that receive
// content are created, yet the whole table is written back, every empty
// region as its two empty sections.
TEST_F(WorldFileTest, FarTableOriginCreatesOnlyTheRegionsWithContent) {
  SmallWorld w;
  w.origin = Int3(4000, 0, 0);
  w.size = Int3(1, 1, 1);
  w.emptyRegions = 0;
  const Bytes file = smallWorld(w);
  writeFile("world.dat", file);
  HeadlessWorld h;
  CoutCapture out;
  h.world->loadWorldFrom(path("world.dat"));
  WorldIndexator& ix = h.indexator();
  // The table runs from region -1 to region 4000, which makes 4002 along x, and the region with
  // content gets table index 4000 + 1.
  ASSERT_EQ(ix.tableRegionSize, Int3(4002, 2, 2));
  size_t created = 0;
  for (const auto& region : ix.regions()) created += region != nullptr;
  EXPECT_EQ(created, 1u);
  ASSERT_NE(ix.findRegion(Int3(4001, 1, 1)), nullptr);
  EXPECT_EQ(ix.findRegion(Int3(4001, 1, 1))->zones().size(), 1u);
  // findRegion answers null for a region that was not created, so tests must check it before use.
  EXPECT_EQ(ix.findRegion(Int3(0, 0, 0)), nullptr);
  EXPECT_FALSE(ix.containsPoint(Float3(5, 5, 5)));
  EXPECT_FALSE(ix.removeAt(Float3(5, 5, 5)));

  const Bytes first = saved(h);
  // The table has 4002 x 2 x 2 = 16008 regions. One of them is in the hand-made file already, so
  // 16007 empty ones of 16 bytes are added, 256112 bytes in all.
  EXPECT_EQ(first.size(), file.size() + (4002u * 2u * 2u - 1u) * 16u);
  writeFile("world.dat", first);
  // Loads into the world that is already filled. Equal bytes afterwards show that the load
  // replaces the old content and does not add to it.
  h.world->loadWorldFrom(path("world.dat"));
  EXPECT_EQ(saved(h), first);

  // Compacting cannot shrink the table while the far region has content, and the origin stays at
  // -1. Once that region is cleared, the table falls back to 2 x 2 x 2.
  ix.compactTable();
  EXPECT_EQ(ix.tableRegionOrigin, Int3(-1, -1, -1));
  EXPECT_EQ(ix.tableRegionSize, Int3(4002, 2, 2));
  ASSERT_NE(ix.findRegion(Int3(4001, 1, 1)), nullptr);
  ix.clearRegionAt(Float3(4000 * 320 + 5, 5, 5));
  ix.compactTable();
  EXPECT_EQ(ix.tableRegionSize, Int3(2, 2, 2));
}

TEST_F(WorldFileTest, IncompleteTrianglesAreReadButNotDrawn) {
  SmallWorld w;
  // Four points are one triangle and one point left over. The list keeps all four, but the
  // geometry gets 3 vertices.
  w.nbPoints = 4;
  w.pointsWritten = 4;
  writeFile("world.dat", smallWorld(w));
  HeadlessWorld h;
  CoutCapture out;
  h.world->loadWorldFrom(path("world.dat"));
  WorldRegion* region = h.indexator().getRegion(h.indexator().getPosIndex(Float3(5, 5, 5)));
  ASSERT_EQ(region->zones()[0].shadowTriangles[0].size(), 4u);
  VBOSet set;
  region->zones()[0].buildGeometry(set, region->zones());
  const uint32_t shadow = h.textures.textureNameOf("black_semi_transparent.png");
  EXPECT_EQ(set.groups[shadow].verticesTriVect.size(), 3u);
}

TEST_F(WorldFileTest, MalformedFilesEndWithTheFatalReport) {
  struct Case {
    const char* what;
    SmallWorld w;
    const char* report;
  };
  // Starts from the valid world and changes one field, so the expected report can be put down to
  // that field alone.
  auto with = [](auto change) {
    SmallWorld w;
    change(w);
    return w;
  };
  // These texts are used as regular expressions, hence the escaped brackets.
  const char* const MAGIC = "Condition: std::string\\(buf\\) == std::string\\(\"WORLD\"\\)";
  // Several values are picked for their arithmetic. 1 << 28 objects of 16 bytes make 2^32, which
  // is 0 in 32 bits; a table of 100000 cubed needs 64 bits, and INT32_MAX cubed does not fit even
  // there. The origin INT32_MAX - 1 plus a size of 2 passes the largest int. The extra length of
  // 200 is more than the 116 bytes that follow that field.
  const Case cases[] = {
      {"wrong magic", with([](SmallWorld& w) { w.magic = "WORLd"; }), MAGIC},
      {"lower-case magic", with([](SmallWorld& w) { w.magic = "world"; }), MAGIC},
      {"version 2", with([](SmallWorld& w) { w.version = 2; }), "Condition: versionFile == 1"},
      {"version 0", with([](SmallWorld& w) { w.version = 0; }), "Condition: versionFile == 1"},
      {"negative type count", with([](SmallWorld& w) { w.nbTypes = -1; }), "cube type count"},
      {"huge type count", with([](SmallWorld& w) { w.nbTypes = 1 << 30; }), "cube type count"},
      {"largest type count", with([](SmallWorld& w) { w.nbTypes = INT32_MAX; }), "cube type count"},
      {"negative name length", with([](SmallWorld& w) { w.firstNameLength = -1; }), "name length"},
      {"huge name length", with([](SmallWorld& w) { w.firstNameLength = INT32_MAX; }), "name length"},
      {"zero table size", with([](SmallWorld& w) { w.size = Int3(2, 0, 2); }), "table size is not positive"},
      {"negative table size", with([](SmallWorld& w) { w.size = Int3(-2, 2, 2); }), "table size is not positive"},
      {"huge table size", with([](SmallWorld& w) { w.size = Int3(100000, 100000, 100000); }), "too large"},
      {"largest table size", with([](SmallWorld& w) { w.size = Int3(INT32_MAX, INT32_MAX, INT32_MAX); }), "too large"},
      {"table past the highest index", with([](SmallWorld& w) { w.origin = Int3(-1, 1 << 20, -1); }), "out of bounds"},
      {"table longer than the file", with([](SmallWorld& w) { w.size = Int3(64, 64, 64); }), "longer than the file"},
      {"table origin out of bounds", with([](SmallWorld& w) { w.origin = Int3(INT32_MAX - 1, 0, 0); }),
       "out of bounds"},
      {"lowest table origin", with([](SmallWorld& w) { w.origin = Int3(INT32_MIN, 0, 0); }), "out of bounds"},
      {"negative zone count", with([](SmallWorld& w) { w.nbZones = -1; }), "negative count"},
      {"huge zone count", with([](SmallWorld& w) { w.nbZones = INT32_MAX; }), "longer than the rest"},
      {"negative extra length", with([](SmallWorld& w) { w.zoneExtraLength = -8; }), "negative count or extra"},
      {"huge extra length", with([](SmallWorld& w) { w.zoneExtraLength = INT32_MAX; }), "longer than the rest"},
      {"extra length past the end", with([](SmallWorld& w) { w.zoneExtraLength = 200; }), "longer than the rest"},
      {"face block count 2^31-1", with([](SmallWorld& w) { w.nbPoints = INT32_MAX; }), "shadow point count"},
      {"negative point count", with([](SmallWorld& w) { w.nbPoints = -2; }), "shadow point count"},
      {"negative object count", with([](SmallWorld& w) { w.nbObjects = -1; }), "negative count"},
      {"huge object count", with([](SmallWorld& w) { w.nbObjects = 1 << 28; }), "longer than the rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pattern in the middle also spans line ends, since the report may stand some lines below
    // "ERROR : ".
    EXPECT_EXIT(load(smallWorld(c.w)), ::testing::ExitedWithCode(1), std::string("ERROR : (.|\n)*") + c.report);
  }
  // An empty file and a cut magic fail at the comparison of the magic, and a cut version at that
  // of the version, so these short files give the same reports as wrong values.
  EXPECT_EXIT(load(Bytes()), ::testing::ExitedWithCode(1), MAGIC);
  EXPECT_EXIT(load(Bytes{'W', 'O', 'R', 'L'}), ::testing::ExitedWithCode(1), MAGIC);
  EXPECT_EXIT(load(Bytes{'W', 'O', 'R', 'L', 'D', 1, 0}), ::testing::ExitedWithCode(1), "Condition: versionFile == 1");
}

// Cut at the end of every field of a small world with one record of every
// kind, and inside a few fields.
TEST_F(WorldFileTest, TruncationAtEveryFieldBoundaryIsFatal) {
  std::vector<size_t> cuts;
  Bytes whole;
  {
    HeadlessWorld h;
    CoutCapture out;
    h.world->addCubeType({"top.png", "", "f", "b", "l", "r"}, true, false, true, true);
    ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(5, 5, 5), 0));
    h.world->addCustomObject(Float3(1, 2, 3), 0);
    // Table index (1, 1, 1) is the absolute region (0, 0, 0), where the zone and the object were
    // put. It is written last, so the cuts near the end of the file fall into their records.
    WorldRegion::Edit edit = h.indexator().getRegion(Int3(1, 1, 1))->edit();
    CubeZone& zone = edit.zones()[0];
    zone.faceAwayFromLight[1] = true;
    zone.shadowTriangles.set(3, {Float3(1, 5, 1), Float3(2, 5, 1), Float3(1, 5, 2)});
    WorldFileWriter writer;
    // Must come before writeWorld, so that the ends are noted as the fields are written.
    writer.recordFieldEnds();
    h.world->writeWorld(writer);
    whole = writer.bytes();
    cuts = writer.getFieldEnds();
  }
  ASSERT_EQ(cuts.back(), whole.size());
  // The last end is the whole file, which would load without an error, so it is dropped; 0 is
  // added for the empty file.
  cuts.pop_back();
  cuts.insert(cuts.begin(), 0);
  // Offsets within a field: 3 is in the magic, 7 in the version, 15 in the length of the first
  // name, 19 in its text "top.png", and the last one in the object's id.
  const size_t inside[] = {3, 7, 15, 19, 40, whole.size() - 30, whole.size() - 1};
  cuts.insert(cuts.end(), std::begin(inside), std::end(inside));
  for (size_t end : cuts) {
    SCOPED_TRACE(end);
    EXPECT_EXIT(load(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(end))),
                ::testing::ExitedWithCode(1), "ERROR : ");
  }
}

TEST_F(WorldFileTest, MissingFileIsFatal) {
  HeadlessWorld h;
  EXPECT_EXIT(h.world->loadWorldFrom(path("none.dat")), ::testing::ExitedWithCode(1), "Condition: fd != NULL");
}

// A named pipe (which an ordinary open would wait on for ever), a device
// and a folder are refused before anything is read.
TEST_F(WorldFileTest, OnlyARegularFileIsRead) {
  HeadlessWorld h;
  ASSERT_EQ(mkfifo(path("pipe.dat").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(path("folder.dat").c_str(), 0755), 0);
  for (const std::string& name : {path("pipe.dat"), std::string("/dev/zero"), path("folder.dat")})
    EXPECT_EXIT(h.world->loadWorldFrom(name), ::testing::ExitedWithCode(1),
                "Message: the world file is not a regular file")
        << name;
}

// Saving never loses the old file: a failure reports "ERROR : ", keeps the
// previous file, leaves no temporary file and lets the program go on.
TEST_F(WorldFileTest, FailedSaveKeepsTheOldFile) {
  HeadlessWorld h;
  h.addType();

  // The target is a folder that cannot be replaced by a file.
  ASSERT_EQ(mkdir(path("world.dat").c_str(), 0755), 0);
  // Makes the folder non-empty and gives the test something to read back after the failed save.
  writeFile("world.dat/keep", Bytes{1, 2, 3});
  CoutCapture out;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(h.world->saveWorldAs(path("world.dat")));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("ERROR : "), std::string::npos) << errors;
  EXPECT_EQ(out.text().find("==== World saved to file"), std::string::npos);
  EXPECT_EQ(readFile("world.dat/keep"), (Bytes{1, 2, 3}));

  // A folder that does not exist.
  ::testing::internal::CaptureStderr();
  // The same world is saved again, which shows that the first failure left it usable.
  EXPECT_FALSE(h.world->saveWorldAs(path("missing/world.dat")));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("ERROR : "), std::string::npos);

  const std::string folder = scratch.path();
  // The listing goes beside the scratch folder, because the shell creates the output file before
  // ls runs and it would otherwise list itself. The process id keeps test runs in parallel apart.
  std::string command = "ls -A '" + folder + "' > '" + folder + "/../listing_" + std::to_string(getpid()) + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream listing(folder + "/../listing_" + std::to_string(getpid()));
  std::string entries((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
  std::remove((folder + "/../listing_" + std::to_string(getpid())).c_str());
  // This also shows that the failed save did not create the folder "missing".
  EXPECT_EQ(entries, "world.dat\n");  // no temporary file left
}

// Runs in a child process: writes beyond 200 bytes fail as on a full disk.
// Exits 0 when the save reported its failure and left the old file alone.
void saveWithSmallFileSizeLimit(const std::string& file, const Bytes& oldContent) {
  HeadlessWorld h;
  // A stream in a failed state ignores output, which keeps the save messages quiet in the child.
  std::cout.setstate(std::ios::failbit);
  // An empty world of 165 bytes would fit under the limit and be saved. A type record has at least
  // 28 bytes, six name lengths and four flags, so twenty of them go well past 200.
  for (int i = 0; i < 20; ++i) h.addType();
  // By default this signal ends the process at the first write over the limit. Ignored, it lets
  // the write fail with an error, which is the path to be tested.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  limit.rlim_cur = 200;
  limit.rlim_max = 200;
  // The limit holds for the whole process and its hard value cannot be raised again without
  // privilege, so this function may only be called in a child.
  setrlimit(RLIMIT_FSIZE, &limit);
  const bool ok = h.world->saveWorldAs(file);
  std::ifstream in(file, std::ios::binary);
  const Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 2 differs from the 1 of the fatal report, so the two kinds of failure can be told apart.
  std::exit(!ok && content == oldContent ? 0 : 2);
}

TEST_F(WorldFileTest, WriteFailureKeepsTheOldFile) {
  const Bytes old = {9, 9, 9};
  writeFile("world.dat", old);
  EXPECT_EXIT(saveWithSmallFileSizeLimit(path("world.dat"), old), ::testing::ExitedWithCode(0),
              "ERROR : the world was not saved");
  EXPECT_EQ(readFile("world.dat"), old);
}

TEST_F(WorldFileTest, SaveReplacesTheOldFile) {
  writeFile("world.dat", Bytes{9, 9, 9});
  HeadlessWorld h;
  CoutCapture out;
  ASSERT_TRUE(h.world->saveWorldAs(path("world.dat")));
  EXPECT_EQ(readFile("world.dat").size(), 165u);
}

namespace {

// A type of its own, so that EXPECT_THROW cannot mistake another exception for the one thrown by
// the handler.
struct WorldLoadUnwind {};
[[noreturn]] void throwWorldLoadUnwind() { throw WorldLoadUnwind(); }

}  // namespace

// Where the fatal report unwinds (the fuzz build), a failed load inside the
// constructor leaves no process-wide pointer to a freed object behind.
TEST(IndexedWorldUnwind, FailedLoadInTheConstructorClearsTheSingletons) {
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  setFatalEndHandler(throwWorldLoadUnwind);
  // The file name, the texture source and the end handler are process-wide; they are put back at
  // the end so that later tests do not meet them.
  const std::string previousName = worldFileName;
  worldFileName = "/nonexistent/world.dat";
  testing::internal::CaptureStderr();
  // When a constructor throws, C++ destroys the finished members but does not run the destructor
  // of the class itself. Pointers cleared only there would keep pointing at freed memory.
  EXPECT_THROW(IndexedWorld(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), true), WorldLoadUnwind);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(worldIndexator, nullptr);
  EXPECT_EQ(cubeTypeManager, nullptr);
  EXPECT_EQ(cotm, nullptr);
  {
    // The file name is still the missing one and the handler still throws, so this succeeds only
    // because the last argument, false, leaves out the load.
    IndexedWorld again(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    EXPECT_NE(worldIndexator, nullptr);
  }
  worldFileName = previousName;
  setFatalEndHandler(nullptr);
  setCubeTextureSource(nullptr);
}
