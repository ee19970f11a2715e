/*
 * Stores, tests and draws boxes of cubes. A zone is read from a record either straight out of the
 * reader's buffer or, if the record is not wholly there, face by face, with the same result. Point
 * and segment tests count only zones whose type exists and is collidable. Building geometry scales
 * the texture coordinates, shifts them by random offsets unless the type fixes them, skips hidden
 * faces and adds the shadow triangles last. Picture faces run Top, Bottom, Front, Back, Left,
 * Right while shadow data runs by axis, so each crossing between the two needs FACE_TO_AXIS_ORDER.
 */
#include "world/CubeZone.h"

#include "core/Fatal.h"
#include "gl/VBOSet.h"
#include "world/CubeGrid.h"
#include "world/CubeTypeManager.h"
#include "world/DeferredTextureOffsets.h"
#include "world/LiteralHiddenFaceTest.h"
#include "world/StdRand.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

#include <atomic>
#include <cmath>

bool shadowsEnabled = true;

// Atomic, so zones made on several threads at once still get different numbers. The first is 1.
uint64_t nextCubeZoneIdentity() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

namespace {

// Outward normals (half a unit) in face order Top, Bottom, Front, Back, Left, Right.
const Float3 FACE_PROBE_OFFSETS[6] = {Float3(0.f, 0.5f, 0.f),  Float3(0.f, -0.5f, 0.f),
                                      Float3(0.f, 0.f, 0.5f),  Float3(0.f, 0.f, -0.5f),
                                      Float3(-0.5f, 0.f, 0.f), Float3(0.5f, 0.f, 0.f)};
// The same faces in the axis order of the shadow data.
const int FACE_TO_AXIS_ORDER[6] = {3, 2, 5, 4, 0, 1};
// Shadow triangles sit a tenth of a unit in front of their face, axis order.
const Float3 SHADOW_OFFSETS[NB_SHADOW_FACES] = {Float3(-0.1f, 0.f, 0.f), Float3(0.1f, 0.f, 0.f),
                                                Float3(0.f, -0.1f, 0.f), Float3(0.f, 0.1f, 0.f),
                                                Float3(0.f, 0.f, -0.1f), Float3(0.f, 0.f, 0.1f)};

float randomFraction(float scale) {
  float r = static_cast<float>(stdRand().next());
  return scale * r / static_cast<float>(StdRand::MAX_VALUE);
}

void offsetFace(CubeFaceQuad& face, float du, float dv) {
  for (Float2& t : face.texCoords) t = Float2(t.x() + du, t.y() + dv);
}

// Both faces of a pair get the same shift. This relies on the face order, where faces 0 and 1, 2
// and 3, and 4 and 5 are opposite each other.
void addRandomOffsets(std::array<CubeFaceQuad, 6>& faces, Float3 s) {
  const std::array<Float2, 3> offsets = drawTextureOffsets(s);
  for (size_t pair = 0; pair < 3; ++pair) {
    offsetFace(faces[pair * 2], offsets[pair].x(), offsets[pair].y());
    offsetFace(faces[pair * 2 + 1], offsets[pair].x(), offsets[pair].y());
  }
}

}  // namespace

// Three pairs of generator calls: Top/Bottom, Front/Back, Left/Right; the
// first call of each pair moves v.
std::array<Float2, 3> drawTextureOffsets(Float3 s) {
  // Per pair the scale of v, then that of u, as cubeBoxFaces spans them: Top and Bottom run along
  // z in v and along x in u. An offset thus goes up to the face's own texture extent.
  const float pairScales[3][2] = {{s.z(), s.x()}, {s.y(), s.x()}, {s.y(), s.z()}};
  std::array<Float2, 3> offsets;
  for (size_t pair = 0; pair < 3; ++pair) {
    // Two separate statements fix the order of the draws; as arguments of one call their order
    // would be unspecified, and the same sequence could give other offsets.
    float dv = randomFraction(pairScales[pair][0]);
    float du = randomFraction(pairScales[pair][1]);
    offsets[pair] = Float2(du, dv);
  }
  return offsets;
}

// Corners are relative to the box's centre and run counter-clockwise seen from outside, so a
// reordered corner would turn its face around. With h = (20, 5, 10) and s = (4, 1, 2), Top lies at
// y = 5 and its texture coordinates span 4 by 2.
std::array<CubeFaceQuad, 6> cubeBoxFaces(Float3 h, Float3 s) {
  const float hx = h.x(), hy = h.y(), hz = h.z();
  const float sx = s.x(), sy = s.y(), sz = s.z();
  return {{
      {{Float3(-hx, hy, -hz), Float3(-hx, hy, hz), Float3(hx, hy, hz), Float3(hx, hy, -hz)},
       {Float2(0, sz), Float2(0, 0), Float2(sx, 0), Float2(sx, sz)}},
      {{Float3(-hx, -hy, -hz), Float3(hx, -hy, -hz), Float3(hx, -hy, hz), Float3(-hx, -hy, hz)},
       {Float2(0, 0), Float2(sx, 0), Float2(sx, sz), Float2(0, sz)}},
      {{Float3(-hx, -hy, hz), Float3(hx, -hy, hz), Float3(hx, hy, hz), Float3(-hx, hy, hz)},
       {Float2(0, 0), Float2(sx, 0), Float2(sx, sy), Float2(0, sy)}},
      {{Float3(-hx, hy, -hz), Float3(hx, hy, -hz), Float3(hx, -hy, -hz), Float3(-hx, -hy, -hz)},
       {Float2(sx, sy), Float2(0, sy), Float2(0, 0), Float2(sx, 0)}},
      {{Float3(-hx, -hy, -hz), Float3(-hx, -hy, hz), Float3(-hx, hy, hz), Float3(-hx, hy, -hz)},
       {Float2(0, 0), Float2(sz, 0), Float2(sz, sy), Float2(0, sy)}},
      {{Float3(hx, -hy, -hz), Float3(hx, hy, -hz), Float3(hx, hy, hz), Float3(hx, -hy, hz)},
       {Float2(sz, 0), Float2(sz, sy), Float2(0, sy), Float2(0, 0)}},
  }};
}

namespace {

constexpr size_t NB_FACES = ShadowTriangleLists::NB_FACES;

constexpr int32_t FACE_AWAY_MARK = -1;
constexpr const char* BAD_SHADOW_COUNT = "a shadow point count is negative or beyond the file end";

}  // namespace

// Works in two passes: the first only measures the blocks and notes where their points start, the
// second copies them. Every return of false happens in the first pass, before the zone or the
// reader has changed, so read can start the blocks over.
bool CubeZone::readBufferedFaces(WorldFileReader& reader) {
  const uint8_t* const first = reader.buffered();
  const size_t available = reader.nbBuffered();
  std::array<const uint8_t*, NB_FACES> starts{};
  std::array<size_t, NB_FACES> counts{};
  std::array<bool, NB_FACES> away{};
  size_t used = 0;
  for (size_t i = 0; i < NB_FACES; ++i) {
    // `used` never exceeds `available`, so this unsigned subtraction cannot wrap around.
    if (available - used < 4) return false;
    const int32_t count = decodeInt32(first + used);
    used += 4;
    away[i] = count == FACE_AWAY_MARK;
    // A face turned away from the light has no points in the record; its count stays 0 and its
    // list becomes empty.
    if (away[i]) continue;
    // Negative counts are reported by the general path.
    if (count < 0 || static_cast<size_t>(count) > (available - used) / 12) return false;
    starts[i] = first + used;
    counts[i] = static_cast<size_t>(count);
    used += counts[i] * 12;
  }
  // Allows one allocation for all six faces: the counts are known by now, and each face's points
  // are decoded directly into their place.
  shadowTriangles.assignFaces(counts, [&](size_t face, Float3* storage) {
    decodePoints(starts[face], counts[face], storage);
  });
  faceAwayFromLight = away;
  reader.skip(static_cast<int64_t>(used));
  return true;
}

void CubeZone::read(WorldFileReader& reader) {
  // The fixed head of the record: 12 bytes of centre, 12 of size, 4 of type index and 4 of
  // reserved. The zone's identity is not in the file and stays as it was.
  const uint8_t* p = reader.take(32);
  center = Float3(decodeFloat(p), decodeFloat(p + 4), decodeFloat(p + 8));
  size = Float3(decodeFloat(p + 12), decodeFloat(p + 16), decodeFloat(p + 20));
  cubeTypeIndex = decodeInt32(p + 24);
  reserved = decodeInt32(p + 28);
  // Nearly every record lies in the reader's buffer: its six face blocks are
  // then scanned first and all their points go into one block.
  if (readBufferedFaces(reader)) return;
  std::array<std::vector<Float3>, NB_FACES> lists;
  for (size_t i = 0; i < NB_FACES; ++i) {
    const int32_t count = reader.readInt32();
    faceAwayFromLight[i] = count == FACE_AWAY_MARK;
    if (count == FACE_AWAY_MARK) continue;
    // Checked before any points are read, so a damaged count cannot ask for more memory than the
    // rest of the file could fill. At 12 bytes a point, 100 remaining bytes allow at most 8
    // points.
    CHECK_MSG(count >= 0 && static_cast<int64_t>(count) * 12 <= reader.remaining(), BAD_SHADOW_COUNT);
    reader.readPoints(lists[i], static_cast<size_t>(count));
  }
  // The lists are joined in face order, since the counts alone tell assign where one face ends and
  // the next begins.
  std::array<size_t, NB_FACES> counts{};
  std::vector<Float3> all;
  for (size_t i = 0; i < NB_FACES; ++i) {
    counts[i] = lists[i].size();
    all.insert(all.end(), lists[i].begin(), lists[i].end());
  }
  shadowTriangles.assign(counts, all.data());
}

void CubeZone::write(WorldFileWriter& writer) const {
  writer.writePoints(&center, 1);
  writer.writePoints(&size, 1);
  writer.writeInt32(cubeTypeIndex);
  writer.writeInt32(reserved);
  for (size_t i = 0; i < NB_FACES; ++i) {
    // The mark takes the place of the count, so points such a face may still hold are not saved.
    if (faceAwayFromLight[i]) {
      writer.writeInt32(FACE_AWAY_MARK);
      continue;
    }
    const ShadowTriangleLists::Face points = shadowTriangles[i];
    CHECK(points.size() <= static_cast<size_t>(INT32_MAX));
    writer.writeInt32(static_cast<int32_t>(points.size()));
    writer.writePoints(points.data(), points.size());
  }
}

bool CubeZone::containsPoint(Float3 p) const {
  CHECK_AS(cubeTypeIndex >= 0, "id >= 0");
  // A type index past the list (a removed type, another tool's file) is not solid.
  if (!cubeTypeManager->isValidIndex(cubeTypeIndex)) return false;
  if (!cubeTypeManager->getCubeType(cubeTypeIndex)->collidable) return false;
  // Both ends count as inside: along an axis with centre 5 and size 10, the coordinates 0 and 10
  // are both in the zone, so a point on a face shared by two solid zones is in both.
  const Float3 min = getMin();
  const Float3 max = getMax();
  for (int i = 0; i < 3; ++i)
    if (min[i] > p[i]) return false;
  for (int i = 0; i < 3; ++i)
    if (max[i] < p[i]) return false;
  return true;
}

// The hit is the first stepped point inside the box, not the exact spot where the segment enters
// it. With length 2.5 the points at distances 0, 1 and 2 are tested; `hit` is left alone when none
// is inside.
bool CubeZone::intersectSegment(Float3 start, Float3 end, Float3& hit) const {
  CHECK_AS(cubeTypeIndex >= 0, "id >= 0");
  if (!cubeTypeManager->isValidIndex(cubeTypeIndex)) return false;
  if (!cubeTypeManager->getCubeType(cubeTypeIndex)->collidable) return false;
  const Float3 diff = end - start;
  const float length = std::sqrt(diff.x() * diff.x() + diff.y() * diff.y() + diff.z() * diff.z());
  const Float3 dir = diff / length;
  // Only segments with rising x are walked, which the stop at maxX below depends on. Segments of
  // length zero leave here too, before their direction is used.
  if (!(end.x() > start.x())) return false;
  const float maxX = getMax().x();
  Float3 p = start;
  for (int64_t walked = 0;; ++walked) {
    if (containsPoint(p)) {
      hit = p;
      return true;
    }
    // Past the segment's end, past the box along x (x only grows), or stuck
    // where a unit step no longer changes the point: no hit can follow.
    if (static_cast<double>(walked + 1) > static_cast<double>(length) || p.x() > maxX) return false;
    Float3 next = p + dir;
    if (next == p) return false;
    p = next;
  }
}

void CubeZone::buildGeometry(VBOSet& builder, const std::vector<CubeZone>& zones) const {
  buildGeometry(builder, LiteralHiddenFaceTest(zones));
}

void CubeZone::buildGeometry(VBOSet& builder, const HiddenFaceTest& hiddenFaces,
                             DeferredTextureOffsets* deferred) const {
  CHECK_AS(cubeTypeIndex >= 0, "id >= 0");
  // Zones whose type index is past the list are kept but not drawn.
  if (!cubeTypeManager->isValidIndex(cubeTypeIndex)) return;
  CubeType* type = cubeTypeManager->getCubeType(cubeTypeIndex);

  // A zone of 40 by 10 by 20 units gives s = (4, 1, 2), one picture per cube. Without
  // textureRepeat it is 1 on each axis, and without textureFullScale it shrinks to 0.04 of that,
  // here (0.16, 0.04, 0.08).
  Float3 s = worldToCubes(size);
  if (!type->textureRepeat) s = Float3(1.f, 1.f, 1.f);
  if (!type->textureFullScale) s = s * 0.04f;
  const Float3 h = size * 0.5f;
  std::array<CubeFaceQuad, 6> faces = cubeBoxFaces(h, s);
  // Offsets are drawn or announced before any face is tested, so a zone uses up the same number of
  // random values however many of its faces are hidden. The sequence is shared, so zones have to
  // be handled in the same order to get the same offsets.
  const bool offsetLater = deferred != nullptr && !type->textureFixedOffset;
  if (offsetLater)
    deferred->beginZone(s);
  else if (!type->textureFixedOffset)
    addRandomOffsets(faces, s);

  // Has to precede the face loop, because faceTextureName fails on a texture that is not loaded.
  type->loadTextures();
  for (int f = 0; f < 6; ++f) {
    const CubeFaceQuad& face = faces[static_cast<size_t>(f)];
    const Float3& n = FACE_PROBE_OFFSETS[f];
    Float3 corners[4];
    Float3 probes[4];
    for (int k = 0; k < 4; ++k) {
      corners[k] = face.corners[k] + center;
      // The probe sits half a unit in front of the face, then is pulled slightly towards the
      // centre so that it clears the face's edges. For a 10 unit cube, a Top corner at (5, 5, 5)
      // gives about (4.9995, 5.4995, 4.9995): above the face, yet not on the border to the cubes
      // beside it.
      probes[k] = center + ((corners[k] + n) - center) * 0.9999f;
    }
    if (hiddenFaces.isFaceHidden(*this, probes)) continue;
    Float2 texCoords[4];
    // v is flipped only after the offsets were added, so the deferred path is handed the unflipped
    // coordinates.
    for (int k = 0; k < 4; ++k) texCoords[k] = Float2(face.texCoords[k].x(), 1.f - face.texCoords[k].y());
    // Top, face 0, maps to axis entry 3, which is +y.
    const bool shadowed = faceAwayFromLight[static_cast<size_t>(FACE_TO_AXIS_ORDER[f])];
    const uint32_t texture = type->faceTextureName(f, shadowed);
    // Must run before addQuad below: the group's present vertex count is the index at which this
    // quad's vertices will start. f / 2 numbers the face pair as drawTextureOffsets does.
    if (offsetLater)
      deferred->addQuad(texture, static_cast<int32_t>(builder.getGroup(texture).verticesQuadVect.size()), f / 2,
                        face.texCoords);
    builder.addQuad(texture, corners, texCoords);
  }

  if (!shadowsEnabled) return;
  const uint32_t shadowTexture = type->shadowTextureName();
  const Float2 shadowTexCoords[3] = {Float2(0.f, 0.f), Float2(1.f, 0.f), Float2(0.f, 1.f)};
  for (int i = 0; i < NB_SHADOW_FACES; ++i) {
    const ShadowTriangleLists::Face points = shadowTriangles[static_cast<size_t>(i)];
    // A count that is not a multiple of three draws only its whole triangles.
    for (size_t t = 0; t + 3 <= points.size(); t += 3) {
      Float3 vertices[3];
      // Points are relative to the centre, and the small shift keeps a shadow from lying in the
      // same plane as its face, where the two would flicker.
      for (int k = 0; k < 3; ++k) vertices[k] = center + (SHADOW_OFFSETS[i] + points[t + static_cast<size_t>(k)]);
      builder.addTriangle(shadowTexture, vertices, shadowTexCoords);
    }
  }
  // Set whenever shadows are on, even if this zone added no triangle.
  builder.getGroup(shadowTexture).drawLast = true;
}
