#pragma once

#include "core/BasicVector.h"
#include "core/Fatal.h"
#include "gl/VBO.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Geometry of one texture, collected before the upload.
struct VBOGroup {
  std::vector<Float3> verticesQuadVect;
  std::vector<Float2> texCoordQuadVect;
  std::vector<Float3> verticesTriVect;
  std::vector<Float2> texCoordTriVect;
  bool drawLast = false;
};

// The box around every vertex a set uploaded. A set without vertices has
// none; one with a non-finite vertex has no finite box.
struct VBOBounds {
  Float3 min;
  Float3 max;
  bool hasVertices = false;
  bool finite = true;
};

// A run of consecutive vertices of one buffer object and the box around them.
struct VertexRun {
  int32_t first = 0;
  int32_t count = 0;
  VBOBounds bounds;
};

// The vertices cut into runs of `runLength` (the last one shorter), in order.
std::vector<VertexRun> vertexRuns(const std::vector<Float3>& vertices, int32_t runLength);

// The vertex ranges of the runs whose box `mayShow` keeps (a run with a
// non-finite vertex is always kept), neighbouring runs joined into one range.
template <typename MayShow>
void shownRanges(const std::vector<VertexRun>& runs, MayShow mayShow, std::vector<VertexRange>& ranges) {
  ranges.clear();
  for (const VertexRun& run : runs) {
    if (run.bounds.finite && !mayShow(run.bounds.min, run.bounds.max)) continue;
    if (!ranges.empty() && ranges.back().first + ranges.back().count == run.first)
      ranges.back().count += run.count;
    else
      ranges.push_back(VertexRange{run.first, run.count});
  }
}

struct VBOBuildResult {
  int32_t nbVBO = 0;
  int32_t nbVertices = 0;
};

// Collects quads and triangles by texture, then uploads them once as at most
// two buffer objects per texture (quads first), drawn-last groups after all
// others. Filled, built once, drawn, destroyed; never rebuilt in place.
class VBOSet {
 public:
  VBOSet() = default;
  ~VBOSet();
  VBOSet(const VBOSet&) = delete;
  VBOSet& operator=(const VBOSet&) = delete;

  void addQuad(uint32_t texture, const Float3 positions[4], const Float2 texCoords[4]);
  void addTriangle(uint32_t texture, const Float3 positions[3], const Float2 texCoords[3]);
  VBOGroup& getGroup(uint32_t texture);

  VBOBuildResult build();
  // Every buffer, or those of opaque textures, in creation order, each
  // enabling its arrays.
  void draw() const;
  void draw(bool opaque) const;
  // The buffers of opaque textures, or all the others, in creation order,
  // with the arrays already enabled; of each buffer only the runs of
  // vertices whose box `mayShow` keeps, in their order, so what is drawn
  // keeps its order and only what lies out of view is left out.
  template <typename MayShow>
  void drawArrays(bool opaque, MayShow mayShow) const {
    CHECK(runs.size() == vbos.size());
    for (size_t i = 0; i < vbos.size(); ++i) {
      if (vbos[i]->isOpaque() != opaque) continue;
      shownRanges(runs[i], mayShow, rangeScratch);
      vbos[i]->drawRanges(rangeScratch);
    }
  }
  bool hasOpaque() const { return nbOpaque > 0; }
  bool hasTranslucent() const { return nbOpaque < vbos.size(); }

  int32_t getNbVertices() const { return nbVertices; }
  // Of the last build.
  const VBOBounds& getBounds() const { return bounds; }

  // Ascending texture name; the collected geometry stays after the build.
  std::map<uint32_t, VBOGroup> groups;
  // Creation order, which is the drawing order.
  std::vector<std::unique_ptr<VBO>> vbos;
  // Vertices per run: a whole number of quads and of triangles, few enough
  // that a run's box is small, enough that runs cost few calls and tests.
  static constexpr int32_t RUN_VERTICES = 240;
  static_assert(RUN_VERTICES % 12 == 0, "a run holds whole quads and whole triangles");
  // The runs of each buffer object, in the order of vbos.
  std::vector<std::vector<VertexRun>> runs;

 private:
  void uploadGroup(uint32_t texture, const VBOGroup& group);
  // One buffer object of quads or triangles, none when there are no vertices;
  // a count mismatch ends through the fatal report naming sameSizeCondition.
  void uploadPrimitives(uint32_t texture, bool quads, const std::vector<Float3>& vertices,
                        const std::vector<Float2>& texCoords, const char* sameSizeCondition);

  int32_t nbVertices = 0;
  size_t nbOpaque = 0;
  VBOBounds bounds;
  mutable std::vector<VertexRange> rangeScratch;
};
