/*
 * Gathers quads and triangles in one group per texture and turns them into VBO objects. addQuad()
 * and addTriangle() just append to the groups; build() uploads them, widens the bounds, counts the
 * vertices and fills vbos, whose order the draw methods follow. build() adds to vbos and bounds
 * without clearing them, so it runs once, after all geometry is in.
 */
#include "gl/VBOSet.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cmath>

namespace {

// One NaN or infinity clears finite for good, whatever vertices follow.
void extendBounds(VBOBounds& bounds, const std::vector<Float3>& vertices) {
  for (const Float3& v : vertices) {
    for (int a = 0; a < 3; ++a) {
      if (!std::isfinite(v[a])) bounds.finite = false;
      bounds.min[a] = bounds.hasVertices ? std::min(bounds.min[a], v[a]) : v[a];
      bounds.max[a] = bounds.hasVertices ? std::max(bounds.max[a], v[a]) : v[a];
    }
    // Set after all three axes; earlier, y and z of the first vertex would be compared with limits
    // not yet set.
    bounds.hasVertices = true;
  }
}

}  // namespace

VBOSet::~VBOSet() {
  // Buffers are deleted in creation order.
  for (auto& vbo : vbos) vbo.reset();
}

// Creates an empty group for a new texture, which uploads nothing if left empty. The reference
// stays valid as further groups are added, since map entries do not move.
VBOGroup& VBOSet::getGroup(uint32_t texture) { return groups[texture]; }

void VBOSet::addQuad(uint32_t texture, const Float3 positions[4], const Float2 texCoords[4]) {
  VBOGroup& group = getGroup(texture);
  group.verticesQuadVect.insert(group.verticesQuadVect.end(), positions, positions + 4);
  group.texCoordQuadVect.insert(group.texCoordQuadVect.end(), texCoords, texCoords + 4);
}

void VBOSet::addTriangle(uint32_t texture, const Float3 positions[3], const Float2 texCoords[3]) {
  VBOGroup& group = getGroup(texture);
  group.verticesTriVect.insert(group.verticesTriVect.end(), positions, positions + 3);
  group.texCoordTriVect.insert(group.texCoordTriVect.end(), texCoords, texCoords + 3);
}

void VBOSet::uploadGroup(uint32_t texture, const VBOGroup& group) {
  uploadPrimitives(texture, true, group.verticesQuadVect, group.texCoordQuadVect,
                   "verticesQuadVect.size() == texCoordQuadVect.size()");
  uploadPrimitives(texture, false, group.verticesTriVect, group.texCoordTriVect,
                   "verticesTriVect.size() == texCoordTriVect.size()");
}

void VBOSet::uploadPrimitives(uint32_t texture, bool quads, const std::vector<Float3>& vertices,
                              const std::vector<Float2>& texCoords, const char* sameSizeCondition) {
  CHECK_AS(vertices.size() == texCoords.size(), sameSizeCondition);
  if (vertices.empty()) return;
  // The casts need Float3 to be exactly three packed floats and Float2 two.
  auto vbo = std::make_unique<VBO>(static_cast<int32_t>(vertices.size()), texture, quads,
                                   reinterpret_cast<const float*>(vertices.data()),
                                   reinterpret_cast<const float*>(texCoords.data()));
  CHECK_AS(vbo != nullptr, "vbo != NULL");
  // Without buffer support isOpaque() stays false, so such buffers count as translucent.
  if (vbo->isOpaque()) nbOpaque += 1;
  vbos.push_back(std::move(vbo));
}

VBOBuildResult VBOSet::build() {
  // Summed in 64 bits so that the total cannot wrap before the check against INT32_MAX.
  int64_t total = 0;
  // Two passes over the same map: textures 5, 7 and 9 with drawLast set on 5 are created, and so
  // drawn, as 7, 9, 5.
  for (bool drawLastPass : {false, true}) {
    for (const auto& [texture, group] : groups) {
      if (group.drawLast != drawLastPass) continue;
      uploadGroup(texture, group);
      extendBounds(bounds, group.verticesQuadVect);
      extendBounds(bounds, group.verticesTriVect);
      total += static_cast<int64_t>(group.verticesQuadVect.size()) +
               static_cast<int64_t>(group.verticesTriVect.size());
    }
  }
  CHECK_MSG(total <= INT32_MAX, "too many vertices in one vertex buffer set");
  nbVertices = static_cast<int32_t>(total);
  return VBOBuildResult{static_cast<int32_t>(vbos.size()), nbVertices};
}

void VBOSet::draw() const {
  for (const auto& vbo : vbos) {
    CHECK_AS(vbo != nullptr, "(*it) != NULL");
    vbo->draw();
  }
}

// One call with true and one with false together draw each buffer exactly once.
void VBOSet::draw(bool opaque) const {
  for (const auto& vbo : vbos) {
    CHECK_AS(vbo != nullptr, "(*it) != NULL");
    if (vbo->isOpaque() == opaque) vbo->draw();
  }
}

void VBOSet::drawArrays(bool opaque) const {
  for (const auto& vbo : vbos) {
    CHECK_AS(vbo != nullptr, "(*it) != NULL");
    if (vbo->isOpaque() == opaque) vbo->drawArrays();
  }
}
