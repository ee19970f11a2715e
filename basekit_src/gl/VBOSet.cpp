/*
 * Gathers quads and triangles per texture in memory, then turns them into static buffer objects
 * with a box around each run of vertices. The add calls fill the groups, and build walks them and
 * uploads. Each upload appends to vbos and runs together, so one index names the same buffer in
 * both, and widens the set's overall box.
 */
#include "gl/VBOSet.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cmath>

namespace {

// The comparisons of std::min and std::max, vertex after vertex: among
// equal values (+0 and -0) the first one stays.
void extendBounds(VBOBounds& bounds, const Float3* begin, const Float3* end) {
  if (begin == end) return;
  // Seeding from the first vertex keeps the origin out of the box: x values 5 and 7 give 5 to 7,
  // not 0 to 7.
  if (!bounds.hasVertices) {
    bounds.min = *begin;
    bounds.max = *begin;
    bounds.hasVertices = true;
  }
  float lo[3] = {bounds.min[0], bounds.min[1], bounds.min[2]};
  float hi[3] = {bounds.max[0], bounds.max[1], bounds.max[2]};
  bool finite = bounds.finite;
  for (const Float3* p = begin; p != end; ++p)
    for (int a = 0; a < 3; ++a) {
      const float v = (*p)[a];
      // A NaN compares false both ways, so past the first vertex it leaves lo and hi untouched;
      // this flag is what records it, and once false it stays false.
      finite &= std::isfinite(v);
      lo[a] = v < lo[a] ? v : lo[a];
      hi[a] = hi[a] < v ? v : hi[a];
    }
  bounds.min = Float3(lo[0], lo[1], lo[2]);
  bounds.max = Float3(hi[0], hi[1], hi[2]);
  bounds.finite = finite;
}

void extendBounds(VBOBounds& bounds, const std::vector<Float3>& vertices) {
  extendBounds(bounds, vertices.data(), vertices.data() + vertices.size());
}

// What extendBounds over the runs' vertices gives: without NaN the box of
// the runs' boxes keeps the same first values among equal ones.
void extendBoundsByRuns(VBOBounds& bounds, const std::vector<VertexRun>& runs, const std::vector<Float3>& vertices) {
  // What a box holds after a NaN depends on where the NaN stood, so one non-finite run sends the
  // whole buffer back to its vertices.
  for (const VertexRun& run : runs)
    if (!run.bounds.finite) return extendBounds(bounds, vertices);
  for (const VertexRun& run : runs) {
    extendBounds(bounds, &run.bounds.min, &run.bounds.min + 1);
    extendBounds(bounds, &run.bounds.max, &run.bounds.max + 1);
  }
}

}  // namespace

std::vector<VertexRun> vertexRuns(const std::vector<Float3>& vertices, int32_t runLength) {
  // A length of zero would keep the loop below from advancing.
  CHECK(runLength > 0);
  CHECK(vertices.size() <= static_cast<size_t>(INT32_MAX));
  const int32_t total = static_cast<int32_t>(vertices.size());
  std::vector<VertexRun> runs;
  // The step is cut to what is left, so first stops exactly at total: 500 vertices in runs of 240
  // start at 0, 240 and 480, the last run holding 20.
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

// Asking for a new texture creates its empty group; a group left empty uploads nothing.
VBOGroup& VBOSet::getGroup(uint32_t texture) { return groups[texture]; }

void VBOSet::addQuad(uint32_t texture, const Float3 positions[4], const Float2 texCoords[4]) {
  VBOGroup& group = getGroup(texture);
  for (int k = 0; k < 4; ++k) {
    group.verticesQuadVect.push_back(positions[k]);
    group.texCoordQuadVect.push_back(texCoords[k]);
  }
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
  // The buffer object gets one vertex count for both arrays, so shorter texture coordinates would
  // be read past their end.
  CHECK_AS(vertices.size() == texCoords.size(), sameSizeCondition);
  if (vertices.empty()) return;
  auto vbo = std::make_unique<VBO>(static_cast<int32_t>(vertices.size()), texture, quads,
                                   reinterpret_cast<const float*>(vertices.data()),
                                   reinterpret_cast<const float*>(texCoords.data()));
  CHECK_AS(vbo != nullptr, "vbo != NULL");
  if (vbo->isOpaque()) nbOpaque += 1;
  vbos.push_back(std::move(vbo));
  runs.push_back(vertexRuns(vertices, RUN_VERTICES));
  extendBoundsByRuns(bounds, runs.back(), vertices);
}

VBOBuildResult VBOSet::build() {
  int64_t total = 0;
  // Two passes over the same map: with textures 3 (drawLast), 5 and 7, the upload order is 5, 7,
  // 3.
  for (bool drawLastPass : {false, true}) {
    for (const auto& [texture, group] : groups) {
      if (group.drawLast != drawLastPass) continue;
      uploadGroup(texture, group);
      total += static_cast<int64_t>(group.verticesQuadVect.size()) +
               static_cast<int64_t>(group.verticesTriVect.size());
    }
  }
  // Summed in 64 bits so that the check sees the true total before it is narrowed.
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
