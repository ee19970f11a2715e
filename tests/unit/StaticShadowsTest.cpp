#include "shadows/CubeZoneStaticShadows.h"
#include "shadows/StaticShadowCaster.h"
#include "WorldTestSupport.h"
#include "world/ZoneCreation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Bit for bit: the same floats (signs of zero included), the same order.
bool sameShadows(const CubeZone& a, const CubeZone& b, std::string& why) {
  for (size_t f = 0; f < NB_SHADOW_FACES; ++f) {
    if (a.faceAwayFromLight[f] != b.faceAwayFromLight[f]) {
      why = "flag of face " + std::to_string(f);
      return false;
    }
    const ShadowTriangleLists::Face p = a.shadowTriangles[f];
    const ShadowTriangleLists::Face q = b.shadowTriangles[f];
    if (p.size() != q.size() || (!p.empty() && std::memcmp(p.data(), q.data(), p.size() * sizeof(Float3)) != 0)) {
      why = "list of face " + std::to_string(f) + ": " + std::to_string(p.size()) + " and " + std::to_string(q.size()) +
            " points";
      return false;
    }
  }
  return true;
}

std::vector<CubeZone*> pointersTo(std::vector<CubeZone>& zones) {
  std::vector<CubeZone*> pointers;
  for (CubeZone& zone : zones) pointers.push_back(&zone);
  return pointers;
}

// Both computations of every zone of the list against the whole list.
void expectSameOnEveryZone(std::vector<CubeZone>& zones, Float3 light, const std::string& what) {
  std::vector<CubeZone> literal = zones;
  std::vector<CubeZone> indexed = zones;
  const std::vector<CubeZone*> literalOccluders = pointersTo(literal);
  const std::vector<CubeZone*> indexedOccluders = pointersTo(indexed);
  StaticShadowCaster caster(indexedOccluders);
  for (size_t i = 0; i < zones.size(); ++i) {
    const bool a = computeStaticShadows(literal[i], literalOccluders, light);
    const bool b = caster.compute(indexed[i], light);
    ASSERT_EQ(a, b) << what << ", zone " << i;
    std::string why;
    ASSERT_TRUE(sameShadows(literal[i], indexed[i], why)) << what << ", zone " << i << ": " << why;
  }
}

float pick(std::mt19937& rng, std::initializer_list<float> values) {
  std::uniform_int_distribution<size_t> d(0, values.size() - 1);
  return *(values.begin() + d(rng));
}

// A small random world: boxes of whole cubes, half cubes and odd sizes,
// touching, overlapping and crossing each other's planes, of solid and
// non-solid types, one with a type index past the list.
std::vector<CubeZone> randomWorld(std::mt19937& rng, int nbTypes) {
  std::uniform_int_distribution<int> count(2, 14);
  std::uniform_int_distribution<int> cell(-4, 4);
  std::uniform_int_distribution<int> type(0, nbTypes);
  std::uniform_real_distribution<float> any(-37.f, 37.f);
  std::vector<CubeZone> zones;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    Float3 size, center;
    for (int a = 0; a < 3; ++a) {
      size[a] = pick(rng, {10.f, 10.f, 20.f, 30.f, 50.f, 5.f, 15.f, 7.5f, 0.3f, 12.34f});
      center[a] = static_cast<float>(cell(rng)) * 10.f + size[a] * 0.5f;
    }
    if (i % 5 == 4)
      for (int a = 0; a < 3; ++a) center[a] = any(rng);
    // Now and then a zone far away, huge, flat, inverted or not finite.
    if (i % 7 == 6) {
      const float inf = std::numeric_limits<float>::infinity();
      const int axis = cell(rng) & 1 ? 0 : 2;
      const float odd = pick(rng, {1e20f, -1e20f, 1e7f, 0.f, -10.f, inf, std::nanf("")});
      (cell(rng) > 0 ? size : center)[axis] = odd;
    }
    zones.push_back(CubeZone(center, size, type(rng)));
  }
  return zones;
}

Float3 randomLight(std::mt19937& rng, const std::vector<CubeZone>& zones) {
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_real_distribution<float> near(-60.f, 60.f);
  switch (kind(rng)) {
    case 0:  // the designed light above a region centred at the origin
      return Float3(160.f, 160.f, 160.f) + Float3(-3000.f, 10000.f, -3000.f);
    case 1:  // close by, on any side
      return Float3(near(rng), near(rng) + 80.f, near(rng));
    case 2: {  // in one of a zone's face planes
      const CubeZone& z = zones[0];
      Float3 light(near(rng), 200.f, near(rng));
      light.x() = z.getMin().x();
      light.z() = z.getMax().z();
      return light;
    }
    default: return Float3(-500.f, 900.f, 400.f);
  }
}

}  // namespace

TEST(StaticShadows, IndexedComputationIsIdenticalOnRandomWorlds) {
  HeadlessWorld h;
  h.addType(true);
  h.addType(false);
  h.addType(true);
  std::mt19937 rng(20240613);
  for (int world = 0; world < 200; ++world) {
    std::vector<CubeZone> zones = randomWorld(rng, 3);
    const Float3 light = randomLight(rng, zones);
    expectSameOnEveryZone(zones, light, "world " + std::to_string(world));
    if (HasFatalFailure()) return;
  }
}

namespace {

// Computes the shadows of zone `index` of the list against the whole list,
// both ways; checks that they agree and returns the reference result.
CubeZone computeBoth(const std::vector<CubeZone>& zones, size_t index, Float3 light) {
  std::vector<CubeZone> literal = zones;
  std::vector<CubeZone> indexed = zones;
  const std::vector<CubeZone*> literalOccluders = pointersTo(literal);
  const std::vector<CubeZone*> indexedOccluders = pointersTo(indexed);
  StaticShadowCaster caster(indexedOccluders);
  const bool a = computeStaticShadows(literal[index], literalOccluders, light);
  const bool b = caster.compute(indexed[index], light);
  EXPECT_EQ(a, b);
  std::string why;
  EXPECT_TRUE(sameShadows(literal[index], indexed[index], why)) << why;
  return literal[index];
}

CubeZone box(Float3 lo, Float3 hi, int type) { return CubeZone((lo + hi) * 0.5f, hi - lo, type); }

// The light of the region holding the origin's positive octant.
const Float3 REGION_LIGHT = Float3(160.f, 160.f, 160.f) + Float3(-3000.f, 10000.f, -3000.f);

std::array<bool, 6> flags(const CubeZone& zone) { return zone.faceAwayFromLight; }

size_t nbTriangles(const CubeZone& zone, int face) {
  return zone.shadowTriangles[static_cast<size_t>(face)].size() / 3;
}

}  // namespace

TEST(StaticShadows, FlagsFollowTheLightAndALightInAFacePlaneFlagsTheFace) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const std::vector<CubeZone> alone = {CubeZone(Float3(0, 0, 0), Float3(10, 10, 10), solid)};
  struct Case {
    Float3 light;
    std::array<bool, 6> flags;  // -x, +x, -y, +y, -z, +z
  };
  const Case cases[] = {
      {Float3(-5, 100, 100), {true, true, true, false, true, false}},   // in the -x plane
      {Float3(-6, 100, 100), {false, true, true, false, true, false}},  // beyond it
      {Float3(5, 100, 100), {true, true, true, false, true, false}},    // in the +x plane
      {Float3(6, 100, 100), {true, false, true, false, true, false}},
      {Float3(100, -5, 100), {true, false, true, true, true, false}},
      {Float3(100, -6, 100), {true, false, false, true, true, false}},
      {Float3(100, 5, 100), {true, false, true, true, true, false}},
      {Float3(100, 6, 100), {true, false, true, false, true, false}},
      {Float3(100, 100, -5), {true, false, true, false, true, true}},
      {Float3(100, 100, -6), {true, false, true, false, false, true}},
      {Float3(100, 100, 5), {true, false, true, false, true, true}},
      {Float3(100, 100, 6), {true, false, true, false, true, false}},
      {Float3(0, 0, 0), {true, true, true, true, true, true}},  // inside
  };
  for (const Case& c : cases) {
    const CubeZone zone = computeBoth(alone, 0, c.light);
    EXPECT_EQ(flags(zone), c.flags) << c.light;
    for (int f = 0; f < 6; ++f) EXPECT_EQ(nbTriangles(zone, f), 0u) << c.light;
  }
}

TEST(StaticShadows, ZoneInsideTheRegionHasItsLightFacesRasterisedAndTheOthersFlagged) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const CubeZone zone = box(Float3(150, 150, 150), Float3(170, 170, 170), solid);
  // No occluder: flags only, six empty lists.
  const CubeZone alone = computeBoth({zone}, 0, REGION_LIGHT);
  EXPECT_EQ(flags(alone), (std::array<bool, 6>{false, true, true, false, false, true}));
  for (int f = 0; f < 6; ++f) EXPECT_EQ(nbTriangles(alone, f), 0u);
  // A wide slab above, towards the light, shadows the three light faces.
  const CubeZone lit = computeBoth({zone, box(Float3(60, 200, 60), Float3(200, 210, 200), solid)}, 0, REGION_LIGHT);
  EXPECT_EQ(flags(lit), flags(alone));
  for (int f : {0, 3, 4}) EXPECT_GT(nbTriangles(lit, f), 0u) << "face " << f;
  for (int f : {1, 2, 5}) EXPECT_EQ(nbTriangles(lit, f), 0u) << "face " << f;
  // Points lie on their face's plane: -half for even faces, +half for odd.
  for (int f : {0, 3, 4})
    for (const Float3& p : lit.shadowTriangles[static_cast<size_t>(f)]) ASSERT_EQ(p[f / 2], f % 2 ? 10.f : -10.f);
}

TEST(StaticShadows, OccluderWithACornerBeyondAFacePlaneCastsNothingOnIt) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const CubeZone zone = box(Float3(150, 150, 150), Float3(170, 160, 170), solid);
  struct Case {
    const char* what;
    CubeZone occluder;
    int face;
    bool casts;
  };
  const Case cases[] = {
      {"above the top", box(Float3(140, 170, 140), Float3(160, 200, 160), solid), 3, true},
      {"down across the top plane", box(Float3(140, 159, 140), Float3(160, 200, 160), solid), 3, false},
      {"left of the -x plane", box(Float3(100, 160, 140), Float3(149, 300, 175), solid), 0, true},
      // Across the -x plane: clamped to the plane, so it still casts.
      {"across the -x plane", box(Float3(100, 160, 140), Float3(158, 300, 175), solid), 0, true},
      {"in front of the -z plane", box(Float3(140, 160, 100), Float3(175, 300, 149), solid), 4, true},
      {"across the -z plane", box(Float3(140, 160, 100), Float3(175, 300, 158), solid), 4, true},
  };
  for (const Case& c : cases) {
    const CubeZone result = computeBoth({zone, c.occluder}, 0, REGION_LIGHT);
    EXPECT_EQ(nbTriangles(result, c.face) > 0, c.casts) << c.what;
  }
}

TEST(StaticShadows, SmallCellsEmitWholeQuadsOrBoundaryTrianglesByTheirCornersInShadow) {
  // A 5 x 5 cell of the +y face (axis 1, plane 5) and of the +x face.
  const float plane = 5.f;
  const float e = 0.001f;
  const Float3 c0(e, plane, e), c1(5.f - e, plane, e), c2(e, plane, 5.f - e), c3(5.f - e, plane, 5.f - e);
  {
    // A sliver along the diagonal holds c0 and c3 only: the whole inset
    // cell, as two triangles of the face's winding.
    const std::vector<Float2> diagonal = {Float2(-1, -1), Float2(6, 5.5f), Float2(5.5f, 6)};
    std::vector<Float3> out;
    shadowCell(out, plane, diagonal, 3, 0.f, 5.f, 0.f, 5.f);
    EXPECT_EQ(out, (std::vector<Float3>{c0, c3, c1, c0, c2, c3}));
    std::vector<Float3> other;
    shadowCell(other, plane, diagonal, 1, 0.f, 5.f, 0.f, 5.f);
    auto onX = [](Float3 p) { return Float3(p.y(), p.x(), p.z()); };  // faces 0, 1: (plane, h, v)
    EXPECT_EQ(other, (std::vector<Float3>{onX(c1), onX(c3), onX(c0), onX(c3), onX(c2), onX(c0)}));
  }
  {
    // A corner triangle holds c0 only: one triangle in both windings, its
    // other two corners moved onto the shadow edge h + v = 1.
    const std::vector<Float2> corner = {Float2(-1, -1), Float2(2, -1), Float2(-1, 2)};
    std::vector<Float3> out;
    shadowCell(out, plane, corner, 3, 0.f, 5.f, 0.f, 5.f);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], c0);
    EXPECT_EQ(out[3], out[2]);  // (c0, c2, c1) then (c1, c2, c0)
    EXPECT_EQ(out[4], out[1]);
    EXPECT_EQ(out[5], c0);
    const Float3 movedC2 = out[1], movedC1 = out[2];
    EXPECT_EQ(movedC1.z(), e);
    EXPECT_NEAR(movedC1.x(), 1.f - e, 0.1f);
    EXPECT_EQ(movedC2.x(), e);
    EXPECT_NEAR(movedC2.z(), 1.f - e, 0.1f);
  }
  {
    // A 10 x 10 cell is split unless all four corners are in shadow.
    const std::vector<Float2> corner = {Float2(-1, -1), Float2(2, -1), Float2(-1, 2)};
    std::vector<Float3> out;
    shadowCell(out, plane, corner, 3, 0.f, 10.f, 0.f, 10.f);
    EXPECT_EQ(out.size(), 6u);
    for (const Float3& p : out) EXPECT_TRUE(p.x() < 5.f && p.z() < 5.f) << p;
  }
}

TEST(StaticShadows, CellWithThreeCornersInShadowSplitsNoFurtherThanTheFileCountAllows) {
  // Shadow everywhere but a sliver at one corner: the cell keeps splitting
  // towards it until a side is below 1. The most a 10-unit cell can give is
  // 4^4 leaves of 6 points, the bound behind the face limit's 32-bit count.
  const std::vector<Float2> allButCorner = {Float2(-20, -20), Float2(40, -20), Float2(-20, 19.99f)};
  std::vector<Float3> out;
  shadowCell(out, 5.f, allButCorner, 3, 0.f, 10.f, 0.f, 10.f);
  EXPECT_GT(out.size(), 6u * 4);
  EXPECT_LE(out.size(), 256u * 6);
}

TEST(StaticShadows, ShadowOnAFaceTouchingASolidZoneIsRemovedAndKeptForANonSolidOne) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const int soft = h.addType(false);
  const CubeZone floor = box(Float3(100, 0, 100), Float3(200, 10, 200), solid);
  const CubeZone tower = box(Float3(140, 10, 140), Float3(150, 100, 150), solid);
  const CubeZone onTop = box(Float3(100, 10, 100), Float3(200, 20, 200), solid);
  const CubeZone softOnTop = box(Float3(100, 10, 100), Float3(200, 20, 200), soft);
  // The tower shadows the floor; a slab lying on the whole floor shadows it
  // too, but when solid it hides every shadow triangle of the floor's top.
  const CubeZone open = computeBoth({floor, tower}, 0, REGION_LIGHT);
  EXPECT_GT(nbTriangles(open, 3), 0u);
  EXPECT_EQ(nbTriangles(computeBoth({floor, tower, onTop}, 0, REGION_LIGHT), 3), 0u);
  EXPECT_GT(nbTriangles(computeBoth({floor, tower, softOnTop}, 0, REGION_LIGHT), 3), 0u);
  // Under the tower's foot (touching it) there is no shadow either.
  for (const Float3& p : open.shadowTriangles[3]) {
    const Float3 q = p + open.center;
    EXPECT_FALSE(q.x() > 140.f && q.x() < 150.f && q.z() > 140.f && q.z() < 150.f) << q;
  }
}

TEST(StaticShadows, ComputingTwiceGivesTheSameLists) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  std::vector<CubeZone> zones = {box(Float3(100, 0, 100), Float3(200, 10, 200), solid),
                                 box(Float3(140, 10, 140), Float3(150, 100, 150), solid),
                                 box(Float3(90, 10, 120), Float3(130, 40, 130), solid)};
  const std::vector<CubeZone*> occluders = pointersTo(zones);
  StaticShadowCaster caster(occluders);
  for (CubeZone& zone : zones) computeStaticShadows(zone, occluders, REGION_LIGHT);
  const std::vector<CubeZone> once = zones;
  for (CubeZone& zone : zones) computeStaticShadows(zone, occluders, REGION_LIGHT);
  for (CubeZone& zone : zones) caster.compute(zone, REGION_LIGHT);
  for (size_t i = 0; i < zones.size(); ++i) {
    std::string why;
    EXPECT_TRUE(sameShadows(once[i], zones[i], why)) << "zone " << i << ": " << why;
  }
  EXPECT_GT(nbTriangles(once[0], 3), 0u);
}

TEST(StaticShadows, FacesTooLargeToWalkAreRecognised) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Float3 size;
    bool walkable;
  };
  const Case cases[] = {
      {Float3(10, 10, 10), true},
      {Float3(320, 320, 320), true},
      {Float3(655360, 10, 5), true},
      {Float3(655380, 10, 10), false},  // 65536, 65538 cells along x
      {Float3(2560, 2560, 10), true},
      {Float3(2570, 2560, 10), false},  // 65536, 65792 cells on a face
      {Float3(inf, 10, 10), false},
      {Float3(1e30f, 5, 5), false},
      {Float3(std::nanf(""), 10, 10), true},  // no cell at all along x
      {Float3(-1e30f, 10, 10), true},
  };
  for (const Case& c : cases) EXPECT_EQ(shadowFacesWalkable(CubeZone(Float3(), c.size, 0)), c.walkable) << c.size;
}

TEST(StaticShadows, ZoneTooLargeToWalkKeepsItsShadowDataWithOneLogLine) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  WorldRegion region;
  // A zone thousands of cubes wide, as another tool's file may hold.
  CubeZone large(Float3(160, 5, 160), Float3(40000, 10, 40000), solid);
  large.faceAwayFromLight = {true, false, false, false, true, false};
  large.shadowTriangles.set(3, {Float3(1, 5, 1), Float3(2, 5, 1), Float3(1, 5, 2)});
  region.addCubeZone(large);
  region.addCubeZone(CubeZone(Float3(160, 50, 160), Float3(10, 10, 10), solid));
  const CubeZone before = large;
  std::vector<CubeZone*> occluders;
  region.collectZones(occluders);
  CoutCapture log;
  region.computeShadows(occluders, REGION_LIGHT);
  std::string why;
  EXPECT_TRUE(sameShadows(before, region.zones()[0], why)) << why;
  EXPECT_EQ(log.text(),
            "=\nShadows not computed for the zone at (160, 5, 160) of size (40000, 10, 40000): its faces are too "
            "large\n=");
  // The small zone above it was computed.
  EXPECT_TRUE(region.zones()[1].faceAwayFromLight[1]);
  std::vector<CubeZone> literal = region.zones();
  std::vector<CubeZone*> literalOccluders = pointersTo(literal);
  EXPECT_FALSE(computeStaticShadows(literal[0], literalOccluders, REGION_LIGHT));
}

TEST(StaticShadowsDeathTest, NegativeTypeIndexInTheFilterIsFatalBothWays) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  std::vector<CubeZone> zones = {box(Float3(100, 0, 100), Float3(200, 10, 200), solid),
                                 box(Float3(140, 10, 140), Float3(150, 100, 150), solid),
                                 box(Float3(0, 0, 0), Float3(10, 10, 10), -1)};
  std::vector<CubeZone*> occluders = pointersTo(zones);
  EXPECT_EXIT(computeStaticShadows(zones[0], occluders, REGION_LIGHT), ::testing::ExitedWithCode(1),
              "Condition: id >= 0");
  EXPECT_EXIT(StaticShadowCaster(occluders).compute(zones[0], REGION_LIGHT), ::testing::ExitedWithCode(1),
              "Condition: id >= 0");
}

TEST(StaticShadows, IndexedComputationIsIdenticalOnAHeightmapAcrossRegionBorders) {
  HeadlessWorld h;
  const int types[] = {h.addType(true), h.addType(true), h.addType(false)};
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> height(1, 7);
  std::uniform_int_distribution<int> kind(0, 2);
  // Columns around the corner of four regions, some floating blocks.
  for (int x = 26; x < 38; ++x)
    for (int z = 27; z < 37; ++z)
      createZones(*h.world, Int3(x, 0, z), Int3(x + 1, height(rng), z + 1), types[kind(rng)]);
  createZones(*h.world, Int3(29, 9, 29), Int3(35, 10, 33), types[0]);
  createZones(*h.world, Int3(31, 8, 28), Int3(32, 12, 30), types[2]);
  WorldIndexator& indexator = h.indexator();
  size_t nbRegions = 0, nbShadowed = 0;
  for (int i = 0; i < indexator.tableRegionSize.x(); ++i)
    for (int k = 0; k < indexator.tableRegionSize.z(); ++k)
      for (int j = 0; j < indexator.tableRegionSize.y(); ++j) {
        WorldRegion* region = indexator.findRegion(Int3(i, j, k));
        if (region == nullptr) continue;
        WorldRegion::Edit edit = region->edit();
        std::vector<CubeZone>& zones = edit.zones();
        nbRegions += 1;
        const std::vector<CubeZone*> occluders = indexator.collectOccluders(i, k);
        const Float3 light = indexator.regionLightPosition(Int3(i, j, k));
        const std::vector<CubeZone> original = zones;
        for (CubeZone& zone : zones) computeStaticShadows(zone, occluders, light);
        const std::vector<CubeZone> literal = zones;
        zones = original;
        StaticShadowCaster caster(occluders);
        for (CubeZone& zone : zones) caster.compute(zone, light);
        for (size_t z = 0; z < zones.size(); ++z) {
          std::string why;
          ASSERT_TRUE(sameShadows(literal[z], zones[z], why))
              << "region " << i << "x" << j << "x" << k << ", zone " << z << ": " << why;
          if (nbTriangles(zones[z], 0) + nbTriangles(zones[z], 3) + nbTriangles(zones[z], 4) > 0) nbShadowed += 1;
        }
      }
  EXPECT_EQ(nbRegions, 4u);
  EXPECT_GT(nbShadowed, 20u);
}

TEST(ShadowPasses, AllRegionsAndOneRegionLogAndDropTheGeometry) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  createZones(*h.world, Int3(0, 0, 0), Int3(10, 1, 10), solid);
  createZones(*h.world, Int3(4, 1, 4), Int3(5, 10, 5), solid);
  WorldIndexator& indexator = h.indexator();
  WorldRegion* region = indexator.getRegion(indexator.getPosIndex(Float3(5, 5, 5)));
  region->vboSet = std::make_unique<VBOSet>();
  {
    CoutCapture log;
    indexator.computeShadowsAll();
    EXPECT_EQ(log.text(),
              "Calculating shadows ... please wait ...\n"
              "Region 0x0x0 \nRegion 0x1x0 \nRegion 0x0x1 \nRegion 0x1x1 \n"
              "Region 1x0x0 \nRegion 1x1x0 \nRegion 1x0x1 \nRegion 1x1x1 ==\n"
              "... calculating shadows done.\n");
  }
  EXPECT_EQ(region->vboSet, nullptr);
  EXPECT_GT(region->zones()[0].shadowTriangles[3].size(), 0u);
  const CubeZone all = region->zones()[0];
  {
    CoutCapture log;
    indexator.computeShadowsAt(Float3(5, 5, 5));
    EXPECT_EQ(log.text(), "Calculating shadows for region 1x1x1:\n==\nCalculating shadows done.\n");
  }
  std::string why;
  EXPECT_TRUE(sameShadows(all, region->zones()[0], why)) << why;
  {
    CoutCapture log;
    indexator.computeShadowsAt(Float3(5000, 5, 5));
    EXPECT_EQ(log.text(), "");
  }
  {
    // A cell inside the table that never held content keeps no region.
    CoutCapture log;
    indexator.computeShadowsAt(Float3(-5, 5, 5));
    EXPECT_EQ(log.text(), "Calculating shadows for region 0x1x1:\n\nCalculating shadows done.\n");
    EXPECT_EQ(indexator.findRegion(Int3(0, 1, 1)), nullptr);
  }
  // The light of table cell (1, 1, 1): the centre of region (0, 0, 0) plus
  // (-3000, 10000, -3000).
  EXPECT_EQ(indexator.regionLightPosition(Int3(1, 1, 1)), Float3(-2840, 10160, -2840));
}

TEST(ShadowPasses, OccludersComeFromTheColumnAndItsNeighboursTowardsTheLight) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  // One zone in each of the eight regions of the initial table.
  for (int x : {-1, 0})
    for (int y : {-1, 0})
      for (int z : {-1, 0})
        createZones(*h.world, Int3(x * 32, y * 32, z * 32), Int3(x * 32 + 1, y * 32 + 1, z * 32 + 1), solid);
  WorldIndexator& indexator = h.indexator();
  auto centresOf = [&](int x, int z) {
    std::vector<Float3> centres;
    for (const CubeZone* zone : indexator.collectOccluders(x, z)) centres.push_back(zone->center);
    return centres;
  };
  auto at = [](int x, int y, int z) { return Float3(x * 320.f + 5.f, y * 320.f + 5.f, z * 320.f + 5.f); };
  // Layer by layer: the column's region, then the one at x - 1, then z - 1.
  EXPECT_EQ(centresOf(1, 1),
            (std::vector<Float3>{at(0, -1, 0), at(-1, -1, 0), at(0, -1, -1), at(0, 0, 0), at(-1, 0, 0), at(0, 0, -1)}));
  EXPECT_EQ(centresOf(0, 0), (std::vector<Float3>{at(-1, -1, -1), at(-1, 0, -1)}));
}

TEST(ShadowPasses, TowerBesideAFloorShadowsItAwayFromTheLightThroughTheFile) {
  const ScopedScratchFolder folder;
  const std::string file = folder.pathOf("world.dat");
  {
    HeadlessWorld h;
    const int solid = h.addType(true);
    createZones(*h.world, Int3(0, 0, 0), Int3(10, 1, 10), solid);  // floor, 100 x 10 x 100
    createZones(*h.world, Int3(4, 1, 4), Int3(5, 10, 5), solid);   // tower on it
    CoutCapture log;
    h.indexator().computeShadowsAll();
    ASSERT_TRUE(h.world->saveWorldAs(file));
  }
  HeadlessWorld h;
  CoutCapture log;
  h.world->loadWorldFrom(file);
  WorldIndexator& indexator = h.indexator();
  const std::vector<CubeZone>& zones = indexator.getRegion(indexator.getPosIndex(Float3(5, 5, 5)))->zones();
  ASSERT_EQ(zones.size(), 2u);
  const CubeZone& floor = zones[0];
  EXPECT_EQ(flags(floor), (std::array<bool, 6>{false, true, true, false, false, true}));
  const ShadowTriangleLists::Face top = floor.shadowTriangles[3];
  ASSERT_GT(top.size(), 0u);
  ASSERT_EQ(top.size() % 3, 0u);
  // The light comes from -x, +y, -z: the shadow lies on the +x, +z side of
  // the tower's foot (40 to 50), reaching well beyond it.
  float farthest = 0.f;
  for (const Float3& p : top) {
    const Float3 q = p + floor.center;
    EXPECT_EQ(q.y(), 10.f);
    EXPECT_TRUE(q.x() >= 40.f && q.z() >= 40.f) << q;
    EXPECT_FALSE(q.x() > 40.01f && q.x() < 49.99f && q.z() > 40.01f && q.z() < 49.99f) << "under the tower: " << q;
    farthest = std::max(farthest, std::min(q.x(), q.z()));
  }
  EXPECT_GT(farthest, 60.f);
}
