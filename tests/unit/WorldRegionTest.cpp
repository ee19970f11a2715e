/*
 * Exercises single regions, mostly outside a table: how they keep zones and objects, when their
 * geometry is built or dropped, and how they draw, manage, search and read saved sections. Zones
 * refer to cube types by index, so a world holding those types has to be set up first. Recording
 * hooks and a recording observer note the calls a region makes, in order and with the state at
 * that moment, and the tests compare these records with expected lists.
 */
#include "world/CustomObject.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Script stand-in: objects of type 1 move 400 units along x when managed;
// records what it sees.
class RecordingHooks : public CustomObjectHooks {
 public:
  // The display is borrowed, not owned. Tests create it before the hooks, so it is destroyed after
  // them and the pointer stays valid.
  explicit RecordingHooks(HeadlessWorldDisplay* display_) : display(display_) { customObjectHooks = this; }
  ~RecordingHooks() override { customObjectHooks = nullptr; }
  void manage(CustomObject& o) override {
    managed.push_back(o.id);
    if (o.id == 1) o.position = o.position + Float3(400, 0, 0);
  }
  void draw(CustomObject& o) override {
    drawn.push_back(o.id);
    // Must be read during the call: draw switches lighting off again before it returns.
    lightingWhileDrawing.push_back(display->lightingEnabled);
  }
  HeadlessWorldDisplay* display;
  std::vector<int> managed, drawn;
  std::vector<bool> lightingWhileDrawing;
};

// Observer stand-in: what it heard, with the region's zone and object
// counts at that moment.
class RecordingObserver : public WorldRegionObserver {
 public:
  void aboutToAppend(const WorldRegion& region) override { heard("append", region); }
  void aboutToChange(const WorldRegion& region) override { heard("change", region); }
  void aboutToBeDestroyed(const WorldRegion& region) override { heard("destroyed", region); }
  // The counts are taken inside the callback, so an entry such as "append 1 1" proves that the new
  // item was not in the region yet.
  void heard(const char* what, const WorldRegion& region) {
    log.push_back(std::string(what) + " " + std::to_string(region.zones().size()) + " " +
                  std::to_string(region.objects().size()));
  }
  std::vector<std::string> log;
};

}  // namespace

// Every way a region changes tells the observer of its table first, while
// the region is as it was, and drops the geometry and moves the object list
// generation on when it is done.
TEST(WorldRegion, EveryChangeIsHeardBeforeAndEndsTheGeometry) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each gets the
    // indexator and region of its own round as arguments.
    void (*change)(WorldIndexator&, WorldRegion&);
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"zone added",
       [](WorldIndexator&, WorldRegion& r) { r.addCubeZone(CubeZone(Float3(5, 15, 5), Float3(10, 10, 10), 0)); },
       {"append 1 1"}},
      {"object added",
       [](WorldIndexator&, WorldRegion& r) { r.addCustomObject(object(Float3(3, 3, 3), 2)); },
       {"append 1 1"}},
      {"edit", [](WorldIndexator&, WorldRegion& r) { r.edit().zones()[0].cubeTypeIndex = 3; }, {"change 1 1"}},
      {"remove at", [](WorldIndexator&, WorldRegion& r) { r.removeAt(Float3(5, 5, 5)); }, {"change 1 1"}},
      {"remove nearest", [](WorldIndexator&, WorldRegion& r) { r.removeNearest(Float3(0, 0, 0)); }, {"change 1 1"}},
      {"clear", [](WorldIndexator&, WorldRegion& r) { r.clear(); }, {"change 1 1"}},
      {"table reset", [](WorldIndexator& ix, WorldRegion&) { ix.resetTable(); }, {"destroyed 1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorld h;
    const int type = h.addType();
    WorldIndexator& ix = h.indexator();
    ASSERT_TRUE(ix.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), type)));
    ASSERT_TRUE(ix.addCustomObject(object(Float3(2, 2, 2), 1)));
    WorldRegion& region = *ix.getRegion(ix.getPosIndex(Float3(5, 5, 5)));
    // Without this draw vboSet would be null from the start, and finding it null after the change
    // would prove nothing.
    region.draw(*h.display);
    ASSERT_NE(region.vboSet, nullptr);
    RecordingObserver observer;
    // Set after the setup so that the adds above are not logged. It is taken off again after the
    // change because the observer is destroyed before the world, whose regions would otherwise
    // still point to it.
    ix.setRegionObserver(&observer);
    const uint64_t generation = customObjectListGeneration;
    // After a table reset the region reference is dangling, so its geometry must not be looked at.
    // The prefix of the expected entry picks out that case.
    const bool destroys = c.heard[0].rfind("destroyed", 0) == 0;
    c.change(ix, region);
    ix.setRegionObserver(nullptr);
    EXPECT_EQ(observer.log, c.heard);
    EXPECT_NE(customObjectListGeneration, generation);
    if (!destroys) {
      EXPECT_EQ(region.vboSet, nullptr);
    }
  }
}

TEST(WorldRegion, FirstDrawBuildsLaterDrawsReuse) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldRegion region;
  region.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), type));
  region.addCubeZone(CubeZone(Float3(15, 5, 5), Float3(10, 10, 10), type));
  VBOBuildResult first = region.draw(*h.display);
  EXPECT_EQ(first.nbVBO, 6);            // one texture per face
  EXPECT_EQ(first.nbVertices, 10 * 4);  // the shared faces are hidden
  VBOBuildResult second = region.draw(*h.display);
  EXPECT_EQ(second.nbVBO, 0);
  EXPECT_EQ(second.nbVertices, 0);
  region.addCubeZone(CubeZone(Float3(25, 5, 5), Float3(10, 10, 10), type));
  EXPECT_EQ(region.vboSet, nullptr);
  // Three zones in a row have 18 faces, and each of the two shared borders hides 2, leaving 14.
  // The count covers the whole region, not just the new zone.
  EXPECT_EQ(region.draw(*h.display).nbVertices, 14 * 4);
}

TEST(WorldRegion, ObjectsAreDrawnLitAfterTheZones) {
  HeadlessWorld h;
  RecordingHooks hooks(h.display);
  WorldRegion region;
  region.addCustomObject(object(Float3(1, 1, 1), 4));
  region.addCustomObject(object(Float3(2, 2, 2), 5));
  region.draw(*h.display);
  EXPECT_EQ(hooks.drawn, (std::vector<int>{4, 5}));
  EXPECT_EQ(hooks.lightingWhileDrawing, (std::vector<bool>{true, true}));
  EXPECT_FALSE(h.display->lightingEnabled);
}

// The display decides on the box of the built vertices: shadow triangles a
// tenth in front of a top face at the region's border, a zone of negative
// size. A box out of view is still built (same counts) and its objects are
// still drawn.
TEST(WorldRegion, BuffersOutOfViewAreBuiltButNotDrawnObjectsAlwaysAre) {
  HeadlessWorld h;
  RecordingHooks hooks(h.display);
  const int type = h.addType();
  WorldRegion region;
  // This zone spans y 310 to 320. The triangle's points are offsets from its centre, so they lie
  // at 315 + 5 = 320 and are drawn at 320.1. The second zone counts by its absolute size: x 90 to
  // 110, y 15 to 25, z 85 to 115. The expected box encloses both.
  CubeZone top(Float3(5, 315, 5), Float3(10, 10, 10), type);
  top.shadowTriangles.set(3, {Float3(-5, 5, -5), Float3(5, 5, -5), Float3(-5, 5, 5)});
  region.addCubeZone(top);
  region.addCubeZone(CubeZone(Float3(100, 20, 100), Float3(-20, -10, -30), type));
  region.addCustomObject(object(Float3(1, 1, 1), 4));
  h.display->showsBoxes = false;
  const VBOBuildResult built = region.draw(*h.display);
  EXPECT_EQ(built.nbVBO, 7);  // six face textures, the shadow texture
  EXPECT_EQ(built.nbVertices, 12 * 4 + 3);
  EXPECT_EQ(h.display->nbBoxQueries, 1);
  EXPECT_EQ(h.display->lastBoxMin, Float3(0, 15, 0));
  EXPECT_EQ(h.display->lastBoxMax, Float3(110, 320.1f, 115));
  EXPECT_EQ(hooks.drawn, (std::vector<int>{4}));
  // The buffers are reused, but the display is asked again, as the view may change between draws.
  region.draw(*h.display);
  EXPECT_EQ(h.display->nbBoxQueries, 2);
  EXPECT_EQ(hooks.drawn, (std::vector<int>{4, 4}));
  EXPECT_FALSE(h.display->lightingEnabled);

  // A region without geometry asks nothing.
  WorldRegion objectsOnly;
  objectsOnly.addCustomObject(object(Float3(2, 2, 2), 5));
  objectsOnly.draw(*h.display);
  EXPECT_EQ(h.display->nbBoxQueries, 2);
  EXPECT_EQ(hooks.drawn, (std::vector<int>{4, 4, 5}));
}

TEST(WorldRegion, ManagedObjectsThatMoveLeaveTheRegion) {
  HeadlessWorld h;
  RecordingHooks hooks(h.display);
  const int type = h.addType();
  WorldRegion region;
  region.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), type));
  region.addCustomObject(object(Float3(1, 1, 1), 0));
  region.addCustomObject(object(Float3(2, 2, 2), 1));
  region.addCustomObject(object(Float3(3, 3, 3), 1));
  region.addCustomObject(object(Float3(4, 4, 4), 2));
  region.draw(*h.display);
  ASSERT_NE(region.vboSet, nullptr);
  std::vector<CustomObject> moved;
  // The region takes out the objects that have left it and hands them over in moved. The caller
  // has to file them elsewhere, or they are lost.
  region.manage(moved);
  EXPECT_TRUE(region.isNearCamera);
  EXPECT_EQ(hooks.managed, (std::vector<int>{0, 1, 1, 2}));  // each once, in order
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].position, Float3(402, 2, 2));
  EXPECT_EQ(moved[1].position, Float3(403, 3, 3));
  ASSERT_EQ(region.objects().size(), 2u);
  EXPECT_EQ(region.objects()[1].id, 2);
  // Losing objects counts as a change, so the geometry is dropped although the zones stayed the
  // same.
  EXPECT_EQ(region.vboSet, nullptr);
  EXPECT_TRUE(cubeTypeManager->peekCubeType(type).usedThisFrame);
}

TEST(WorldRegion, RemoveNearestPrefersZonesAndTheLastOfEqualDistances) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldRegion region;
  region.addCubeZone(CubeZone(Float3(100, 0, 0), Float3(10, 10, 10), type));
  for (int i = 0; i < 10; ++i) region.addCustomObject(object(Float3(float(i), 0, 0), i));
  // Zones win at any distance: the one at 100 goes although object 3 sits exactly on the point.
  ASSERT_TRUE(region.removeNearest(Float3(3, 0, 0)));
  EXPECT_TRUE(region.zones().empty());
  EXPECT_EQ(region.objects().size(), 10u);
  // With no zone left, objects are compared: 3 is 0.2 away and 4 is 0.8 away. The others keep
  // their order, so index 3 then holds id 4.
  ASSERT_TRUE(region.removeNearest(Float3(3.2f, 0, 0)));
  EXPECT_EQ(region.objects().size(), 9u);
  EXPECT_EQ(region.objects()[3].id, 4);

  WorldRegion ties;
  ties.addCubeZone(CubeZone(Float3(-10, 0, 0), Float3(10, 10, 10), type));
  ties.addCubeZone(CubeZone(Float3(10, 0, 0), Float3(10, 10, 10), type));
  ties.addCubeZone(CubeZone(Float3(0, 10, 0), Float3(10, 10, 10), type));
  ties.addCubeZone(CubeZone(Float3(50, 0, 0), Float3(10, 10, 10), type));
  // Three centres are 10 away, and the last added of them, (0, 10, 0), goes. The zone at 50 comes
  // later in the list but is farther, so it stays.
  ASSERT_TRUE(ties.removeNearest(Float3(0, 0, 0)));
  ASSERT_EQ(ties.zones().size(), 3u);
  EXPECT_EQ(ties.zones()[0].center, Float3(-10, 0, 0));
  EXPECT_EQ(ties.zones()[1].center, Float3(10, 0, 0));
  EXPECT_EQ(ties.zones()[2].center, Float3(50, 0, 0));

  WorldRegion empty;
  EXPECT_FALSE(empty.removeNearest(Float3(0, 0, 0)));
}

TEST(WorldRegion, RemoveAtNeedsAnExactCentreOrPosition) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldRegion region;
  region.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), type));
  region.addCustomObject(object(Float3(20, 5, 5), 3));
  region.addCustomObject(object(Float3(5, 5, 5), 4));
  // Being off by 0.001 on a single axis is already no match.
  EXPECT_FALSE(region.removeAt(Float3(20, 5, 5.001f)));
  EXPECT_TRUE(region.removeAt(Float3(20, 5, 5)));
  ASSERT_EQ(region.objects().size(), 1u);
  EXPECT_TRUE(region.removeAt(Float3(5, 5, 5)));  // the zone first
  EXPECT_TRUE(region.zones().empty());
  // One call removes one item, so the object at the same point is still there.
  EXPECT_EQ(region.objects().size(), 1u);
}

TEST(WorldRegion, OnlySolidZonesAreSolid) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const int soft = h.addType(false);
  WorldRegion region;
  region.addCustomObject(object(Float3(50, 50, 50), 0));
  region.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), soft));
  region.addCubeZone(CubeZone(Float3(25, 5, 5), Float3(10, 10, 10), solid));
  EXPECT_FALSE(region.containsPoint(Float3(50, 50, 50)));
  EXPECT_FALSE(region.containsPoint(Float3(5, 5, 5)));
  EXPECT_TRUE(region.containsPoint(Float3(25, 5, 5)));
  Float3 hit;
  // The segment passes through the soft zone at 0 to 10 without stopping. The solid zone spans 20
  // to 30, so the hit is at x = 20.
  ASSERT_TRUE(region.intersectSegment(Float3(-10, 5, 5), Float3(40, 5, 5), hit));
  EXPECT_EQ(hit, Float3(20, 5, 5));
}

TEST(WorldRegion, SectionsSkipPositiveExtraLengths) {
  HeadlessWorld h;
  const int type = h.addType();
  WorldFileWriter writer;
  // A section starts with its record count and an extra length. The eight filler bytes after the
  // zone must be skipped, or the object section would take them for its own count.
  writer.writeInt32(1);
  writer.writeInt32(8);
  CubeZone(Float3(1, 2, 3), Float3(10, 10, 10), type).write(writer);
  for (int i = 0; i < 8; ++i) writer.writeByte(0xEE);
  writer.writeInt32(1);
  // With no extra length an object is just a position and an id, so localVariable1 is not in the
  // data and must come out as 0.
  writer.writeInt32(0);
  writer.writeFloat(7);
  writer.writeFloat(8);
  writer.writeFloat(9);
  writer.writeInt32(6);
  WorldFileReader reader(writer.bytes().data(), writer.bytes().size());
  WorldRegion region;
  // false reads zones and true reads objects. The calls must follow the order of writing, since
  // both move the same reader forward.
  region.read(reader, false);
  region.read(reader, true);
  EXPECT_EQ(reader.remaining(), 0);
  ASSERT_EQ(region.zones().size(), 1u);
  EXPECT_EQ(region.zones()[0].center, Float3(1, 2, 3));
  ASSERT_EQ(region.objects().size(), 1u);
  EXPECT_EQ(region.objects()[0].position, Float3(7, 8, 9));
  EXPECT_EQ(region.objects()[0].id, 6);
  EXPECT_EQ(region.objects()[0].localVariable1, 0.f);
}

// The glTF export's source: a name per load splits a region's groups by
// cube type and face, while the build's vertices stay those of the game's
// naming (a name per picture).
TEST(WorldRegion, TextureNamesPerLoadSplitGroupsButNotVertices) {
  std::map<FakeCubeTextureSource::Naming, std::pair<size_t, int32_t>> groupsAndVertices;
  for (auto naming : {FakeCubeTextureSource::Naming::PerPath, FakeCubeTextureSource::Naming::PerLoad}) {
    FakeCubeTextureSource textures(naming);
    // The source is a local of this round but is reached through a global. It is installed before
    // the world is built and cleared only after the inner block has destroyed that world.
    setCubeTextureSource(&textures);
    {
      IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
      HeadlessWorldDisplay display;
      const CubeFaceNames stone = {"s.png", "s.png", "s.png", "s.png", "s.png", "s.png"};
      // Both types show the same picture on all six faces, so a split into several groups can come
      // only from the naming.
      world.addCubeType(stone, true, true, true, true);
      world.addCubeType(stone, true, true, true, true);
      WorldRegion region;
      region.addCubeZone(CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), 0));
      region.addCubeZone(CubeZone(Float3(15, 5, 5), Float3(10, 10, 10), 1));
      const VBOBuildResult built = region.build(display);
      size_t nonEmpty = 0;
      for (const auto& [name, group] : region.vboSet->groups) {
        if (group.verticesQuadVect.empty()) continue;
        nonEmpty += 1;
        EXPECT_EQ(textures.pathOf(name), "cube_textures/s.png");
      }
      groupsAndVertices[naming] = {nonEmpty, built.nbVertices};
    }
    setCubeTextureSource(nullptr);
  }
  // The zones touch, so 10 faces of four vertices remain, 40 under either naming. One name for the
  // picture gathers them all in a single group.
  EXPECT_EQ(groupsAndVertices[FakeCubeTextureSource::Naming::PerPath], std::make_pair(size_t{1}, 40));
  // Five faces of each type are shown, each face loaded on its own.
  EXPECT_EQ(groupsAndVertices[FakeCubeTextureSource::Naming::PerLoad], std::make_pair(size_t{10}, 40));
}
