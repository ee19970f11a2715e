/*
 * Checks the geometry, collision answers and file record of cube zones in a headless world whose
 * textures come from a fake source. Zones are built into a VBOSet, and helpers read its quads back
 * and tell each face by its texture name. The later tests build the same zone lists with the
 * literal hidden-face test and with the grid one and require identical sets. The type list, the
 * random sequence and the shadow switch are global, so tests that depend on them set them before a
 * build and turn shadows back on afterwards.
 */
#include "gl/VBOSet.h"
#include "world/CubeZone.h"
#include "world/LiteralHiddenFaceTest.h"
#include "world/StdRand.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "WorldTestSupport.h"
#include "world/ZoneGridHiddenFaceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Four consecutive vertices of a group with their texture coordinates and the texture they are
// drawn with.
struct Quad {
  uint32_t texture;
  Float3 corners[4];
  Float2 texCoords[4];
};

// Quads come out group by group and, within a group, in the order they were appended. Fewer than
// four vertices at the end are dropped, and triangles are not read, so shadow triangles never add
// to a quad count.
std::vector<Quad> quadsOf(const VBOSet& set) {
  std::vector<Quad> quads;
  for (const auto& [texture, group] : set.groups)
    for (size_t i = 0; i + 4 <= group.verticesQuadVect.size(); i += 4) {
      Quad q{texture, {}, {}};
      for (int k = 0; k < 4; ++k) {
        q.corners[k] = group.verticesQuadVect[i + static_cast<size_t>(k)];
        q.texCoords[k] = group.texCoordQuadVect[i + static_cast<size_t>(k)];
      }
      quads.push_back(q);
    }
  return quads;
}

size_t nbQuads(const VBOSet& set) { return quadsOf(set).size(); }

// Takes the centre first and the size second, the reverse of World's addCubeZone calls below.
CubeZone cube(Float3 center, Float3 size, int type) { return CubeZone(center, size, type); }

// The geometry of one zone built against a zone list (the literal test).
std::unique_ptr<VBOSet> build(const CubeZone& zone, const std::vector<CubeZone>& zones) {
  auto set = std::make_unique<VBOSet>();
  zone.buildGeometry(*set, zones);
  return set;
}

// With an empty list nothing can hide a face, so a zone of an existing type gives all six quads.
std::unique_ptr<VBOSet> buildAlone(const CubeZone& zone) { return build(zone, {}); }

// The position here is the face index used by faceOf and by the normals table.
const char* const FACE_NAMES[6] = {"top", "bottom", "front", "back", "left", "right"};

// Face index of a quad, from the fake texture name of its picture.
int faceOf(HeadlessWorld& h, int type, uint32_t texture) {
  // Plain pictures give 0 to 5 and shadowed ones 10 to 15, so the shadowed top is 10. A texture
  // that belongs to no face of this type gives -1.
  for (int f = 0; f < 6; ++f) {
    const std::string name = "t" + std::to_string(type) + "_" + FACE_NAMES[f] + ".png";
    if (h.textures.textureNameOf("cube_textures/" + name) == texture) return f;
    if (h.textures.textureNameOf("cube_shadowed_textures/" + name) == texture) return f + 10;
  }
  return -1;
}

// Gives the four coordinates in corner order, or an empty vector when the face was not drawn.
// Callers that index the result rely on the face being there.
std::vector<Float2> texCoordsOfFace(HeadlessWorld& h, const VBOSet& set, int type, int face) {
  for (const Quad& q : quadsOf(set))
    if (faceOf(h, type, q.texture) == face) return {q.texCoords[0], q.texCoords[1], q.texCoords[2], q.texCoords[3]};
  return {};
}

// An empty vector may return a null data pointer, which memcmp must not be given, so a length of 0
// is answered first. Comparing bits makes a NaN equal to itself, and 0 different from -0.
bool sameBits(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

template <typename T>
bool sameVector(const std::vector<T>& a, const std::vector<T>& b) {
  // The sizes are compared first, so the byte comparison cannot run past the shorter vector.
  return a.size() == b.size() && sameBits(a.data(), b.data(), a.size() * sizeof(T));
}

bool sameSets(const VBOSet& a, const VBOSet& b) {
  if (a.groups.size() != b.groups.size()) return false;
  // Walks both sets in step. Testing only one iterator for the end is enough because the group
  // counts are already known to be equal.
  for (auto ia = a.groups.begin(), ib = b.groups.begin(); ia != a.groups.end(); ++ia, ++ib) {
    if (ia->first != ib->first || ia->second.drawLast != ib->second.drawLast) return false;
    if (!sameVector(ia->second.verticesQuadVect, ib->second.verticesQuadVect) ||
        !sameVector(ia->second.texCoordQuadVect, ib->second.texCoordQuadVect) ||
        !sameVector(ia->second.verticesTriVect, ib->second.verticesTriVect) ||
        !sameVector(ia->second.texCoordTriVect, ib->second.texCoordTriVect))
      return false;
  }
  return true;
}

// Right-handed product: x cross y gives +z. The winding test depends on this sign.
Float3 cross(Float3 a, Float3 b) {
  return Float3(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

}  // namespace

TEST(CubeZone, ContainsPointIsInclusiveAndNeedsASolidType) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const int soft = h.addType(false);
  // Spans 0 to 10 on each axis, so points on a face or a corner are expected inside and points
  // just beyond are not.
  const CubeZone zone = cube(Float3(5, 5, 5), Float3(10, 10, 10), solid);
  struct Case {
    Float3 p;
    bool inside;
  };
  const Case cases[] = {{Float3(5, 5, 5), true},     {Float3(0, 0, 0), true},       {Float3(10, 10, 10), true},
                        {Float3(10, 5, 0), true},    {Float3(10.001f, 5, 5), false}, {Float3(5, -0.001f, 5), false},
                        {Float3(5, 5, 10.01f), false}};
  for (const Case& c : cases) EXPECT_EQ(zone.containsPoint(c.p), c.inside) << c.p;
  // A type that is not collidable contains nothing, not even the centre of its zone.
  EXPECT_FALSE(cube(Float3(5, 5, 5), Float3(10, 10, 10), soft).containsPoint(Float3(5, 5, 5)));
  // An index past the list of types (a removed type) is kept but not solid.
  EXPECT_FALSE(cube(Float3(5, 5, 5), Float3(10, 10, 10), 2).containsPoint(Float3(5, 5, 5)));
}

TEST(CubeZoneDeathTest, NegativeTypeIndexIsFatal) {
  HeadlessWorld h;
  h.addType();
  // Constructing the zone is accepted; the process ends only when the type is looked up, by a
  // collision query or by a build. Each EXPECT_EXIT runs its statement in a child process, so the
  // second check still runs.
  const CubeZone zone = cube(Float3(5, 5, 5), Float3(10, 10, 10), -1);
  EXPECT_EXIT(zone.containsPoint(Float3(5, 5, 5)), ::testing::ExitedWithCode(1), "Condition: id >= 0");
  EXPECT_EXIT(buildAlone(zone), ::testing::ExitedWithCode(1), "Condition: id >= 0");
}

TEST(CubeZone, SharedFacesAreHiddenOnlyByOneSolidZoneCoveringThemWhole) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const int soft = h.addType(false);
  struct Case {
    const char* what;
    CubeZone a, b;
    size_t quadsA, quadsB;
  };
  // Six quads means nothing is hidden. The half-height neighbour spans y 0 to 5, so it leaves the
  // first cube's face visible, while its own face is covered whole and goes: 6 and 5. A soft
  // neighbour hides nothing but can still lose a face to a solid one.
  const Case cases[] = {
      {"whole shared face", cube(Float3(5, 5, 5), Float3(10, 10, 10), solid),
       cube(Float3(15, 5, 5), Float3(10, 10, 10), solid), 5, 5},
      {"neighbour covers half", cube(Float3(5, 5, 5), Float3(10, 10, 10), solid),
       cube(Float3(15, 2.5f, 5), Float3(10, 5, 10), solid), 6, 5},
      {"larger neighbour", cube(Float3(5, 5, 5), Float3(10, 10, 10), solid),
       cube(Float3(5, 15, 5), Float3(30, 10, 30), solid), 5, 6},
      {"non-collidable neighbour", cube(Float3(5, 5, 5), Float3(10, 10, 10), solid),
       cube(Float3(15, 5, 5), Float3(10, 10, 10), soft), 6, 5},
      {"gap of one unit", cube(Float3(5, 5, 5), Float3(10, 10, 10), solid),
       cube(Float3(16, 5, 5), Float3(10, 10, 10), solid), 6, 6},
  };
  for (const Case& c : cases) {
    // Both zones go into one list, so each is built with itself among the candidates, as in a
    // region.
    const std::vector<CubeZone> zones = {c.a, c.b};
    EXPECT_EQ(nbQuads(*build(zones[0], zones)), c.quadsA) << c.what;
    EXPECT_EQ(nbQuads(*build(zones[1], zones)), c.quadsB) << c.what;
  }
  // Two faces hidden by two different zones; a face covered by two zones
  // together, none whole, stays.
  const std::vector<CubeZone> zones = {cube(Float3(10, 5, 5), Float3(20, 10, 10), solid),
                                       cube(Float3(5, 15, 5), Float3(10, 10, 10), solid),
                                       cube(Float3(15, 15, 5), Float3(10, 10, 10), solid),
                                       cube(Float3(25, 5, 5), Float3(10, 10, 10), solid)};
  // Zone 0 spans x 0 to 20. The cube at x 20 to 30 hides its right face, while the two above cover
  // x 0 to 10 and 10 to 20 of its top, which therefore stays: 6 - 1 = 5.
  EXPECT_EQ(nbQuads(*build(zones[0], zones)), 5u);
}

TEST(CubeZone, FaceAtARegionBorderStaysEvenWhenTheNextRegionCoversIt) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  // The cubes span x 310 to 320, 320 to 330 and 300 to 310, so the first two meet exactly at the
  // region border.
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(315, 5, 5), solid));
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(325, 5, 5), solid));
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(305, 5, 5), solid));
  h.indexator().visibleDistance = 320.f;
  CoutCapture out;
  // Drawing is what builds the buffers read below, and the visible distance has to take in both
  // regions.
  h.indexator().draw(false);
  WorldRegion* first = h.indexator().getRegion(h.indexator().getPosIndex(Float3(315, 5, 5)));
  WorldRegion* second = h.indexator().getRegion(h.indexator().getPosIndex(Float3(325, 5, 5)));
  // Were both cubes in one region, the counts below would not test the border.
  ASSERT_NE(first, second);
  // The two cubes in this region touch at x 310 and lose one face each, 12 - 2 = 10. The face at x
  // 320 is still drawn.
  EXPECT_EQ(nbQuads(*first->vboSet), 10u);
  EXPECT_EQ(nbQuads(*second->vboSet), 6u);
}

TEST(CubeZone, QuadsAreCounterClockwiseFromOutsideAndSpanTheirFace) {
  HeadlessWorld h;
  const int type = h.addType();
  // Three different sizes and an off-origin centre make a swapped axis or a forgotten offset show
  // up.
  const Float3 center(1, 2, 3);
  const Float3 size(10, 20, 30);
  const Float3 normals[6] = {Float3(0, 1, 0),  Float3(0, -1, 0), Float3(0, 0, 1),
                             Float3(0, 0, -1), Float3(-1, 0, 0), Float3(1, 0, 0)};
  auto set = buildAlone(cube(center, size, type));
  const std::vector<Quad> quads = quadsOf(*set);
  ASSERT_EQ(quads.size(), 6u);
  for (const Quad& q : quads) {
    const int f = faceOf(h, type, q.texture);
    ASSERT_GE(f, 0);
    const Float3 n = normals[f];
    // The product of two consecutive edges points towards the side from which the corners run
    // counter-clockwise, so its component along the outward normal must be positive.
    const Float3 c = cross(q.corners[1] - q.corners[0], q.corners[2] - q.corners[1]);
    const float along = c.x() * n.x() + c.y() * n.y() + c.z() * n.z();
    EXPECT_GT(along, 0.f) << FACE_NAMES[f];
    Float3 mean;
    // The mean of the corners is the middle of the face: centre plus half the size along the
    // normal. For the top that is (1, 2 + 10, 3).
    for (const Float3& corner : q.corners) mean += corner * 0.25f;
    const Float3 expected = center + Float3(n.x() * 5, n.y() * 10, n.z() * 15);
    EXPECT_EQ(mean, expected) << FACE_NAMES[f];
  }
}

TEST(CubeZone, TextureCoordinatesFollowTheOptions) {
  HeadlessWorld h;
  // The flags are, in order, collidable, repeat, full scale and fixed offset. The last is on for
  // all four types, so no random shift enters the expected values.
  const int stretched = h.addType(true, false, true, true);
  const int repeated = h.addType(true, true, true, true);
  const int repeatedScaled = h.addType(true, true, false, true);
  const int stretchedScaled = h.addType(true, false, false, true);
  const Float3 size(30, 10, 10);

  // Stretched: the picture exactly once, v flipped.
  auto set = buildAlone(cube(Float3(15, 5, 5), size, stretched));
  EXPECT_EQ(texCoordsOfFace(h, *set, stretched, 0),
            (std::vector<Float2>{Float2(0, 0), Float2(0, 1), Float2(1, 1), Float2(1, 0)}));
  EXPECT_EQ(texCoordsOfFace(h, *set, stretched, 2),
            (std::vector<Float2>{Float2(0, 1), Float2(1, 1), Float2(1, 0), Float2(0, 0)}));

  // Repeated: three times along x on a 30-unit zone.
  set = buildAlone(cube(Float3(15, 5, 5), size, repeated));
  EXPECT_EQ(texCoordsOfFace(h, *set, repeated, 2),
            (std::vector<Float2>{Float2(0, 1), Float2(3, 1), Float2(3, 0), Float2(0, 0)}));
  // The right face measures 10 by 10, so it repeats once in both directions despite the 30-unit
  // length along x.
  EXPECT_EQ(texCoordsOfFace(h, *set, repeated, 5),
            (std::vector<Float2>{Float2(1, 1), Float2(1, 0), Float2(0, 0), Float2(0, 1)}));

  // Without full scale the scale is further multiplied by 0.04.
  set = buildAlone(cube(Float3(15, 5, 5), size, repeatedScaled));
  // Computed in float in the same way as the expected values need: 3 repeats become 0.12 and 1
  // becomes 0.04, so v runs from 1 down to 0.96.
  const float sx = 3.f * 0.04f;
  const float sy = 1.f * 0.04f;
  EXPECT_EQ(texCoordsOfFace(h, *set, repeatedScaled, 2),
            (std::vector<Float2>{Float2(0, 1), Float2(sx, 1), Float2(sx, 1.f - sy), Float2(0, 1.f - sy)}));
  // Stretching counts as one repeat whatever the size, so both directions end up at 0.04.
  set = buildAlone(cube(Float3(15, 5, 5), size, stretchedScaled));
  EXPECT_EQ(texCoordsOfFace(h, *set, stretchedScaled, 4),
            (std::vector<Float2>{Float2(0, 1), Float2(0.04f, 1), Float2(0.04f, 1.f - 0.04f), Float2(0, 1.f - 0.04f)}));
}

TEST(CubeZone, RandomOffsetsUseSixGeneratorCallsInPairs) {
  HeadlessWorld h;
  const int type = h.addType(true, true, true, false);
  const Float3 size(30, 20, 10);
  const float sx = 3, sy = 2, sz = 1;
  // The replay generator below is default-constructed and has to begin from this same state.
  stdRand().setState(1);
  auto set = buildAlone(cube(Float3(15, 10, 5), size, type));
  StdRand replay;
  // Elements of a braced list are evaluated from left to right, so r[0] holds the first call.
  const float r[6] = {float(replay.next()), float(replay.next()), float(replay.next()),
                      float(replay.next()), float(replay.next()), float(replay.next())};
  // Equal states after six replayed calls show that the build made six calls as well.
  EXPECT_EQ(stdRand().getState(), replay.getState());
  // Top: dv from the first call (scaled by sz), du from the second (by sx).
  const float topDv = sz * r[0] / 32767.f, topDu = sx * r[1] / 32767.f;
  // The second pair of calls serves Front and Back together, the third Left and Right.
  const float frontDv = sy * r[2] / 32767.f, frontDu = sx * r[3] / 32767.f;
  const float leftDv = sy * r[4] / 32767.f, leftDu = sz * r[5] / 32767.f;
  // Second corners: Top (0, 0), Bottom (sx, 0), Front (sx, 0), Back (0, sy), Left (sz, 0), Right (sz, sy).
  EXPECT_EQ(texCoordsOfFace(h, *set, type, 0)[1], Float2(0.f + topDu, 1.f - (0.f + topDv)));
  // Bottom reuses the offsets of Top; only its own corner coordinate differs.
  EXPECT_EQ(texCoordsOfFace(h, *set, type, 1)[1], Float2(sx + topDu, 1.f - (0.f + topDv)));
  EXPECT_EQ(texCoordsOfFace(h, *set, type, 2)[1], Float2(sx + frontDu, 1.f - (0.f + frontDv)));
  EXPECT_EQ(texCoordsOfFace(h, *set, type, 3)[1], Float2(0.f + frontDu, 1.f - (sy + frontDv)));
  EXPECT_EQ(texCoordsOfFace(h, *set, type, 4)[1], Float2(sz + leftDu, 1.f - (0.f + leftDv)));
  EXPECT_EQ(texCoordsOfFace(h, *set, type, 5)[1], Float2(sz + leftDu, 1.f - (sy + leftDv)));
  // A fixed-offset type does not touch the generator.
  const int fixed = h.addType();
  const uint32_t before = stdRand().getState();
  buildAlone(cube(Float3(15, 10, 5), size, fixed));
  EXPECT_EQ(stdRand().getState(), before);
}

TEST(CubeZone, ShadowTrianglesAreDrawnLastInFrontOfTheirFace) {
  HeadlessWorld h;
  const int type = h.addType();
  CubeZone zone = cube(Float3(100, 200, 300), Float3(10, 10, 10), type);
  const uint32_t shadow = h.textures.textureNameOf("black_semi_transparent.png");

  // No triangles: still an empty drawn-last group for the shadow texture.
  auto set = buildAlone(zone);
  ASSERT_EQ(set->groups.count(shadow), 1u);
  EXPECT_TRUE(set->groups[shadow].drawLast);
  EXPECT_TRUE(set->groups[shadow].verticesTriVect.empty());

  // +y list: two triangles; -x list: four points, one whole triangle.
  zone.shadowTriangles.set(3, {Float3(1, 5, 1), Float3(2, 5, 1), Float3(1, 5, 2),
                             Float3(-1, 5, -1), Float3(-2, 5, -1), Float3(-1, 5, -2)});
  // The fourth point does not complete a triangle and is dropped, which leaves 3 + 6 = 9 vertices.
  zone.shadowTriangles.set(0, {Float3(-5, 0, 0), Float3(-5, 1, 0), Float3(-5, 0, 1), Float3(-5, 3, 3)});
  set = buildAlone(zone);
  const VBOGroup& group = set->groups[shadow];
  ASSERT_EQ(group.verticesTriVect.size(), 9u);
  // List 0 is appended before list 3, so the -x triangle takes vertices 0 to 2 and the +y ones
  // start at 3. Points are relative to the zone centre and moved 0.1 outwards, off the plane of
  // the face.
  EXPECT_EQ(group.verticesTriVect[0], zone.center + (Float3(-0.1f, 0, 0) + Float3(-5, 0, 0)));
  EXPECT_EQ(group.verticesTriVect[3], zone.center + (Float3(0, 0.1f, 0) + Float3(1, 5, 1)));
  EXPECT_EQ(group.verticesTriVect[3], Float3(101, 205.1f, 301));
  EXPECT_EQ(group.texCoordTriVect[1], Float2(1, 0));
  EXPECT_EQ(group.texCoordTriVect[2], Float2(0, 1));
  set->build();
  // build() has to place the drawn-last group behind all others.
  EXPECT_EQ(set->vbos.back()->getTexture(), shadow);

  // Without shadows: no triangles, but a face turned away from the light
  // still shows its shadowed picture (+y flag is the Top face).
  shadowsEnabled = false;
  // Directions are numbered differently from pictures: +y is 3 here, while Top is 0 in FACE_NAMES.
  zone.faceAwayFromLight[3] = true;
  set = buildAlone(zone);
  // Put back right after the build, because the switch is global and later tests expect shadows
  // on.
  shadowsEnabled = true;
  EXPECT_EQ(set->groups.count(shadow), 0u);
  std::vector<int> faces;
  for (const Quad& q : quadsOf(*set)) faces.push_back(faceOf(h, type, q.texture));
  // Exactly one face may use a shadowed picture; the next check makes sure it is Top.
  EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [](int f) { return f >= 10; }), 1);
  EXPECT_EQ(std::count(faces.begin(), faces.end(), 10), 1);  // the shadowed Top picture
}

TEST(CubeZone, ZoneWithAMissingTypeIsNotDrawn) {
  HeadlessWorld h;
  h.addType();
  // Only type 0 exists. A zone of type 1 adds no group at all, not even the empty shadow group
  // that a drawn zone leaves.
  auto set = buildAlone(cube(Float3(5, 5, 5), Float3(10, 10, 10), 1));
  EXPECT_TRUE(set->groups.empty());
}

TEST(CubeZone, IntersectSegmentWalksAtMostTheSegment) {
  HeadlessWorld h;
  const int solid = h.addType(true);
  const int soft = h.addType(false);
  const CubeZone zone = cube(Float3(5, 5, 5), Float3(10, 10, 10), solid);
  Float3 hit;
  ASSERT_TRUE(zone.intersectSegment(Float3(-50, 5, 5), Float3(50, 5, 5), hit));
  // The reported point is where the segment enters, on the face at x 0.
  EXPECT_EQ(hit, Float3(0, 5, 5));
  ASSERT_TRUE(zone.intersectSegment(Float3(-10, 5, 5), Float3(0, 5, 5), hit));  // end on the face
  EXPECT_EQ(hit, Float3(0, 5, 5));
  struct Miss {
    const char* what;
    Float3 start, end;
  };
  // Near 1e30 neighbouring floats are about 7.6e22 apart, so adding a small step to the start
  // leaves it unchanged. The call must still return, and with a miss.
  const Miss misses[] = {
      {"ends before the zone", Float3(-50, 5, 5), Float3(-20, 5, 5)},
      {"passes above", Float3(-50, 50, 5), Float3(50, 50, 5)},
      {"not towards +x", Float3(50, 5, 5), Float3(-50, 5, 5)},
      {"huge, the step is lost", Float3(-1e30f, 5, 5), Float3(1e30f, 5, 5)},
      {"huge, past the zone", Float3(20, 5, 5), Float3(1e30f, 5, 5)},
  };
  for (const Miss& m : misses) EXPECT_FALSE(zone.intersectSegment(m.start, m.end, hit)) << m.what;
  EXPECT_FALSE(cube(Float3(5, 5, 5), Float3(10, 10, 10), soft).intersectSegment(Float3(-50, 5, 5), Float3(50, 5, 5), hit));
}

TEST(CubeZone, RecordRoundTripWithFlaggedFaces) {
  HeadlessWorld h;
  // No type 7 exists in this world: writing and reading a record keep the index as a plain number.
  CubeZone zone = cube(Float3(1.5f, -2, 3), Float3(10, 20, 30), 7);
  zone.reserved = -42;
  zone.faceAwayFromLight[1] = true;
  zone.faceAwayFromLight[5] = true;
  zone.shadowTriangles.set(2, {Float3(1, 2, 3), Float3(4, 5, 6), Float3(7, 8, 9)});
  WorldFileWriter writer;
  zone.write(writer);
  // One list of three points adds 3 x 12 = 36 bytes to the 56 that the record takes here without
  // points.
  EXPECT_EQ(writer.bytes().size(), 56u + 36u);
  WorldFileReader reader(writer.bytes().data(), writer.bytes().size());
  CubeZone back;
  back.shadowTriangles.set(1, {Float3(9, 9, 9)});  // replaced by the record
  back.read(reader);
  // The reader must end exactly at the end of the record, since a wrong length would shift
  // whatever follows it.
  EXPECT_EQ(reader.remaining(), 0);
  EXPECT_EQ(back.center, zone.center);
  EXPECT_EQ(back.size, zone.size);
  EXPECT_EQ(back.cubeTypeIndex, 7);
  EXPECT_EQ(back.reserved, -42);
  // Empty lists are compared too, which shows that the point put into list 1 is gone.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(back.faceAwayFromLight[i], zone.faceAwayFromLight[i]) << i;
    EXPECT_EQ(back.shadowTriangles[i], zone.shadowTriangles[i]) << i;
  }
}

// The production build (hidden-face grid) against the literal test on
// randomised regions: the same quads in the same order, the same generator
// calls and the same cube types marked as used.
TEST(CubeZone, GridHiddenFaceTestMatchesTheLiteralTest) {
  HeadlessWorld h;
  const int solidFixed = h.addType(true, true, true, true);
  const int solidRandom = h.addType(true, true, false, false);
  const int softType = h.addType(false, false, true, false);
  const int solidStretched = h.addType(true, false, true, true);
  // The four types above have indices 0 to 3, so 4 is the first index without a type.
  const int missingType = 4;
  // A fixed seed lets a failing round be run again.
  std::mt19937 random(12345);
  // Gives 0 to n - 1; n must be above 0.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  for (int round = 0; round < 60; ++round) {
    std::vector<CubeZone> zones;
    // The first 50 rounds have 16 to 135 zones before the odd ones are added, the last ten up to
    // 715.
    const int nbZones = 16 + pick(round < 50 ? 120 : 700);
    const bool heightmap = round % 3 == 0;
    for (int i = 0; i < nbZones; ++i) {
      Int3 lo, hi;
      if (heightmap) {
        // Heightmap rounds use columns one cell wide that all start at y 0 and are 1 to 12 cells
        // high.
        lo = Int3(pick(32), 0, pick(32));
        hi = Int3(lo.x() + 1, 1 + pick(12), lo.z() + 1);
      } else {
        lo = Int3(pick(32), pick(32), pick(32));
        // About one zone in four may be up to 32 cells long in x and can reach past the 32-cell
        // range; the others stay within 4 cells.
        hi = Int3(lo.x() + 1 + pick(pick(4) == 0 ? 32 : 4), lo.y() + 1 + pick(4), lo.z() + 1 + pick(4));
      }
      const int types[] = {solidFixed, solidRandom, softType, solidStretched, missingType};
      // Cells are 10 units wide. From lo (2, 0, 0) to hi (4, 1, 1) the centre is (30, 5, 5) and
      // the size (20, 10, 10).
      CubeZone zone(Float3(lo) * 10.f + Float3(hi - lo) * 5.f, Float3(hi - lo) * 10.f, types[pick(5)]);
      // Shadow lists and light flags bring triangles and shadowed pictures into the compared sets.
      if (pick(10) == 0) zone.shadowTriangles.set(static_cast<size_t>(pick(6)), {Float3(1, 2, 3), Float3(4, 5, 6), Float3(7, 8, 9)});
      if (pick(8) == 0) zone.faceAwayFromLight[static_cast<size_t>(pick(6))] = true;
      zones.push_back(zone);
    }
    // Odd zones: duplicates, a region-sized block, off-grid sizes, non-finite values.
    zones.push_back(zones[0]);
    if (round % 4 == 1) zones.push_back(CubeZone(Float3(160, 160, 160), Float3(320, 320, 320), solidFixed));
    if (round % 5 == 2) zones.push_back(CubeZone(Float3(33.3f, 7.7f, 1.1f), Float3(2.2f, 3.3f, 4.4f), solidFixed));
    if (round == 7) zones.push_back(CubeZone(Float3(nan, 5, 5), Float3(10, 10, 10), solidFixed));
    if (round == 8) zones.push_back(CubeZone(Float3(5, 5, 5), Float3(inf, 10, 10), solidFixed));
    // Finite bounds from 0 to 1e38: even divided by the cell size they are far beyond an int, so a
    // plain conversion to a cell index would be undefined.
    if (round == 9) zones.push_back(CubeZone(Float3(5e37f, 5, 5), Float3(1e38f, 10, 10), solidFixed));
    // Mixes the odd zones in among the others. Order matters, because zones with random offsets
    // take their numbers in list order.
    std::shuffle(zones.begin(), zones.end(), random);

    const uint32_t seed = static_cast<uint32_t>(random());
    // Both builds must start from cleared flags and the same seed, or the comparisons below would
    // differ for reasons other than the hidden-face test.
    cubeTypeManager->clearUsedFlags();
    stdRand().setState(seed);
    VBOSet literal;
    // The last argument selects the literal test; the second build passes false for the grid.
    WorldRegion::appendZonesGeometry(literal, zones, true);
    const uint32_t literalState = stdRand().getState();
    std::vector<bool> literalUsed;
    for (int t = 0; t < cubeTypeManager->getNbCubeType(); ++t) literalUsed.push_back(cubeTypeManager->peekCubeType(t).usedThisFrame.load());

    cubeTypeManager->clearUsedFlags();
    stdRand().setState(seed);
    VBOSet grid;
    WorldRegion::appendZonesGeometry(grid, zones, false);
    // Matching states show that both builds took the same number of random values.
    EXPECT_EQ(stdRand().getState(), literalState) << round;
    for (int t = 0; t < cubeTypeManager->getNbCubeType(); ++t)
      EXPECT_EQ(cubeTypeManager->peekCubeType(t).usedThisFrame.load(), literalUsed[static_cast<size_t>(t)]) << round;
    // Stops at the first differing round, with the numbers needed to find it.
    ASSERT_TRUE(sameSets(literal, grid)) << "round " << round << " with " << zones.size() << " zones";
    // Some faces were hidden, so the comparison says something.
    if (round == 0) {
      EXPECT_LT(nbQuads(literal), 6u * zones.size());
    }
  }
}

// The geometry of every zone of a list, built once with each hidden-face test.
struct BuiltWithBothTests {
  // Zones go into both sets in list order, so the sets can be compared bit for bit. The two builds
  // take turns on one random sequence, so the lists must use fixed-offset types; otherwise each
  // set would get different offsets.
  explicit BuiltWithBothTests(const std::vector<CubeZone>& zones) {
    const LiteralHiddenFaceTest literalTest(zones);
    const ZoneGridHiddenFaceTest gridTest(zones);
    for (const CubeZone& zone : zones) {
      zone.buildGeometry(literal, literalTest);
      zone.buildGeometry(grid, gridTest);
    }
  }
  VBOSet literal;
  VBOSet grid;
};

// Hand-made lists for the paths the random regions rarely reach: probes
// with non-finite coordinates (a NaN zone's faces are hidden by any solid
// zone, as every comparison with NaN fails) and zones with non-finite bounds
// (which contain every point).
TEST(CubeZone, GridHiddenFaceTestMatchesOnNonFiniteZones) {
  HeadlessWorld h;
  const int solid = h.addType();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first list has a NaN centre, the second a NaN size, the third infinite bounds on every
  // side.
  const std::vector<std::vector<CubeZone>> lists = {
      {CubeZone(Float3(5, 105, 5), Float3(10, 10, 10), solid), CubeZone(Float3(105, 5, 105), Float3(10, 10, 10), solid),
       CubeZone(Float3(nan, nan, nan), Float3(10, 10, 10), solid)},
      {CubeZone(Float3(5, 105, 5), Float3(10, 10, 10), solid), CubeZone(Float3(50, 50, 50), Float3(nan, nan, nan), solid)},
      {CubeZone(Float3(5, 105, 5), Float3(10, 10, 10), solid),
       CubeZone(Float3(0, 0, 0), Float3(1, 1, 1) * std::numeric_limits<float>::infinity(), solid)},
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    const BuiltWithBothTests built(lists[i]);
    EXPECT_TRUE(sameSets(built.literal, built.grid)) << i;
    // At least one face must be hidden in each list, or two tests that never hide anything would
    // also agree.
    EXPECT_LT(nbQuads(built.literal), 6u * lists[i].size()) << i;
  }
}

// Zones of negative size (a world file may hold any size) contain no point;
// when every solid of a region is one, the grid spans a negative extent.
TEST(CubeZone, GridHiddenFaceTestMatchesOnZonesOfNegativeSize) {
  HeadlessWorld h;
  const int solid = h.addType();
  // In the first list the lower x bound is near 1.5e38 and the upper near -1.5e38, an extent of
  // about -3e38 that still fits a float. The second list mixes negative cubes with an ordinary
  // one.
  const std::vector<std::vector<CubeZone>> lists = {
      {CubeZone(Float3(5, 5, 5), Float3(-3e38f, 10, 10), solid), CubeZone(Float3(15, 5, 5), Float3(-3e38f, 10, 10), solid)},
      {CubeZone(Float3(5, 5, 5), Float3(-10, -10, -10), solid), CubeZone(Float3(5, 15, 5), Float3(-10, -10, -10), solid),
       CubeZone(Float3(5, 25, 5), Float3(10, 10, 10), solid)},
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    const BuiltWithBothTests built(lists[i]);
    EXPECT_TRUE(sameSets(built.literal, built.grid)) << i;
  }
}

// Probe points on and next to cube boundaries, where a box's maximum, a
// probe and the first float of a grid cell meet: the grid test answers as
// the literal test for every probe rectangle, whichever zone asks.
TEST(CubeZone, GridHiddenFaceTestMatchesOnProbesAtCellBorders) {
  HeadlessWorld h;
  const int solid = h.addType();
  const int soft = h.addType(false);
  std::mt19937 random(777);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const float infinity = std::numeric_limits<float>::infinity();
  // A multiple of ten, or the float just below or above it, or a point between.
  auto coordinate = [&]() {
    // Gives -20 to 60 in tens, which starts at the lowest corner a zone below can have.
    const float v = static_cast<float>(pick(9) * 10 - 20);
    switch (pick(4)) {
      // Around 10 this is the last float below it, so a bound or cell index that is off by one
      // rounding step gives another answer.
      case 0: return std::nextafter(v, -infinity);
      case 1: return std::nextafter(v, infinity);
      case 2: return v + 5.f;
      default: return v;
    }
  };
  int hidden = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<CubeZone> zones;
    const int nbZones = 16 + pick(60);
    for (int i = 0; i < nbZones; ++i) {
      const Int3 lo(pick(6) - 2, pick(6) - 2, pick(6) - 2);
      // One zone in three may be up to 6 cells high, the others at most 2.
      const Int3 extent(1 + pick(3), 1 + pick(pick(3) == 0 ? 6 : 2), 1 + pick(3));
      zones.push_back(CubeZone(Float3(lo) * 10.f + Float3(extent) * 5.f, Float3(extent) * 10.f,
                               pick(6) == 0 ? soft : solid));
    }
    const LiteralHiddenFaceTest literal(zones);
    const ZoneGridHiddenFaceTest grid(zones);
    for (int probe = 0; probe < 400; ++probe) {
      Float3 lo(coordinate(), coordinate(), coordinate()), hi = lo;
      // A rectangle across two axes, or a single point.
      const int flat = pick(4);
      // A flat value of 0 to 2 keeps that axis at lo, while 3 matches no axis and lets all three
      // grow. The max keeps hi from falling below lo; when no draw is higher, the probes are a
      // single point.
      for (int a = 0; a < 3; ++a)
        if (a != flat) hi[a] = std::max(lo[a], coordinate());
      // With y or z flat these are the four corners of the rectangle. With x flat they fall in
      // pairs on two opposite corners.
      const Float3 probes[4] = {lo, Float3(hi.x(), lo.y(), lo.z()), Float3(lo.x(), hi.y(), hi.z()), hi};
      // The asking zone matters because a zone contains its own faces and must not count as hiding
      // them.
      const CubeZone& self = zones[static_cast<size_t>(pick(nbZones))];
      const bool expected = literal.isFaceHidden(self, probes);
      hidden += expected ? 1 : 0;
      ASSERT_EQ(grid.isFaceHidden(self, probes), expected) << "round " << round << " probe " << lo << " " << hi;
    }
  }
  // Both answers occur often.
  EXPECT_GT(hidden, 2000);
  EXPECT_LT(hidden, 14000);
}
