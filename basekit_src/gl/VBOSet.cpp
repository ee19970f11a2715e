#include "gl/VBOSet.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cmath>

namespace {

void extendBounds(VBOBounds& bounds, const Float3* begin, const Float3* end) {
  for (const Float3* p = begin; p != end; ++p) {
    const Float3& v = *p;
    for (int a = 0; a < 3; ++a) {
      if (!std::isfinite(v[a])) bounds.finite = false;
      bounds.min[a] = bounds.hasVertices ? std::min(bounds.min[a], v[a]) : v[a];
      bounds.max[a] = bounds.hasVertices ? std::max(bounds.max[a], v[a]) : v[a];
    }
    bounds.hasVertices = true;
  }
}

void extendBounds(VBOBounds& bounds, const std::vector<Float3>& vertices) {
  extendBounds(bounds, vertices.data(), vertices.data() + vertices.size());
}

}  // namespace

std::vector<VertexRun> vertexRuns(const std::vector<Float3>& vertices, int32_t runLength) {
  CHECK(runLength > 0);
  CHECK(vertices.size() <= static_cast<size_t>(INT32_MAX));
  const int32_t total = static_cast<int32_t>(vertices.size());
  std::vector<VertexRun> runs;
  for (int32_t first = 0; first < total; first += std::min(runLength, total - first)) {
    VertexRun run;
    run.first = first;
    run.count = std::min(runLength, total - first);
    const Float3* begin = vertices.data() + first;
    extendBounds(run.bounds, begin, begin + run.count);
    runs.push_back(run);
  }
  return runs;
}

VBOSet::~VBOSet() {
  // Buffers are deleted in creation order.
  for (auto& vbo : vbos) vbo.reset();
}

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
  auto vbo = std::make_unique<VBO>(static_cast<int32_t>(vertices.size()), texture, quads,
                                   reinterpret_cast<const float*>(vertices.data()),
                                   reinterpret_cast<const float*>(texCoords.data()));
  CHECK_AS(vbo != nullptr, "vbo != NULL");
  if (vbo->isOpaque()) nbOpaque += 1;
  vbos.push_back(std::move(vbo));
  runs.push_back(vertexRuns(vertices, RUN_VERTICES));
}

VBOBuildResult VBOSet::build() {
  int64_t total = 0;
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

void VBOSet::draw(bool opaque) const {
  for (const auto& vbo : vbos) {
    CHECK_AS(vbo != nullptr, "(*it) != NULL");
    if (vbo->isOpaque() == opaque) vbo->draw();
  }
}
