/*
 * Checks how VBOSet turns quads and triangles, collected per texture, into buffer objects, and how
 * those are cut into runs for drawing. The tests add geometry, set the group flags, call build()
 * and then read the objects, bounds and runs that it leaves in the set. The run functions are also
 * tested alone on plain vertex lists, where each expected box can be worked out from the vertex
 * index. No buffer extension is needed, since the checks read counts, order and boxes rather than
 * what is on the screen.
 */
#include "gl/VBO.h"
#include "gl/VBOSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// One quad counts as four vertices, and its box is (0, 0, 0) to (1, 1, 0); the counts and bounds
// expected below rest on both.
const Float3 QUAD[4] = {Float3(0, 0, 0), Float3(1, 0, 0), Float3(1, 1, 0), Float3(0, 1, 0)};
const Float2 QUAD_UV[4] = {Float2(0, 0), Float2(1, 0), Float2(1, 1), Float2(0, 1)};
const Float3 TRI[3] = {Float3(0, 0, 0), Float3(1, 0, 0), Float3(0, 1, 0)};
const Float2 TRI_UV[3] = {Float2(0, 0), Float2(1, 0), Float2(0, 1)};

// The values of a buffer object that a build decides, as a plain struct, so that a whole build can
// be compared with one list.
struct Upload {
  uint32_t texture;
  bool isQuads;
  int32_t nbVertices;
  bool operator==(const Upload& o) const {
    return texture == o.texture && isQuads == o.isQuads && nbVertices == o.nbVertices;
  }
};

// Keeps the order of set.vbos, so a comparison checks the drawing order as well as the contents.
std::vector<Upload> uploads(const VBOSet& set) {
  std::vector<Upload> out;
  for (const auto& vbo : set.vbos) out.push_back({vbo->getTexture(), vbo->getIsQuads(), vbo->getNbVertices()});
  return out;
}

}  // namespace

// Tests run without the extension: objects are made empty, counts still hold.
TEST(VBOSet, EmptySetBuildsNothing) {
  ASSERT_FALSE(vboSupported);
  VBOSet set;
  VBOBuildResult r = set.build();
  EXPECT_EQ(r.nbVBO, 0);
  EXPECT_EQ(r.nbVertices, 0);
  set.draw();
  EXPECT_TRUE(set.vbos.empty());
}

// The triangle is added first, so the expected order can't come from the order of adding. The two
// quads of texture 5 share one object of 2 * 4 = 8 vertices, then come its 3 triangle vertices and
// the 4 of texture 9.
TEST(VBOSet, QuadsComeBeforeTrianglesOfTheSameTexture) {
  VBOSet set;
  set.addTriangle(5, TRI, TRI_UV);
  set.addQuad(5, QUAD, QUAD_UV);
  set.addQuad(5, QUAD, QUAD_UV);
  set.addQuad(9, QUAD, QUAD_UV);
  VBOBuildResult r = set.build();
  EXPECT_EQ(r.nbVBO, 3);
  EXPECT_EQ(r.nbVertices, 8 + 3 + 4);
  EXPECT_EQ(set.getNbVertices(), 15);
  std::vector<Upload> expected = {{5, true, 8}, {5, false, 3}, {9, true, 4}};
  EXPECT_EQ(uploads(set), expected);
  // The collected geometry stays after the build.
  EXPECT_EQ(set.groups[5].verticesQuadVect.size(), 8u);
}

TEST(VBOSet, DrawnLastGroupsComeAfterAllOthers) {
  struct Case {
    bool lastOn3, lastOn7;
    std::vector<uint32_t> order;
  };
  // Texture 7 is added before 3, yet 3 comes first when the flags are equal: the order is by
  // texture number within each half. Only a flag on 3 alone turns it round.
  const Case cases[] = {{false, true, {3, 7}}, {false, false, {3, 7}}, {true, false, {7, 3}}, {true, true, {3, 7}}};
  for (const Case& c : cases) {
    VBOSet set;
    set.addQuad(7, QUAD, QUAD_UV);
    set.addQuad(3, QUAD, QUAD_UV);
    set.getGroup(3).drawLast = c.lastOn3;
    set.getGroup(7).drawLast = c.lastOn7;
    set.build();
    std::vector<uint32_t> order;
    for (const auto& vbo : set.vbos) order.push_back(vbo->getTexture());
    EXPECT_EQ(order, c.order) << c.lastOn3 << c.lastOn7;
  }
}

// Asking for group 4 creates it without vertices. Neither that nor its flag may give an object, so
// the triangles of texture 2 are the first and only one.
TEST(VBOSet, EmptyGroupYieldsNoObject) {
  VBOSet set;
  set.getGroup(4).drawLast = true;
  set.addTriangle(2, TRI, TRI_UV);
  VBOBuildResult r = set.build();
  EXPECT_EQ(r.nbVBO, 1);
  EXPECT_EQ(r.nbVertices, 3);
  EXPECT_EQ(set.vbos[0]->getTexture(), 2u);
  EXPECT_FALSE(set.vbos[0]->getIsQuads());
}

// EXPECT_EXIT runs build() in a child process, so the exit doesn't end the test program. Each set
// has one list a single entry off: 4 vertices against 3 coordinates in both cases.
TEST(VBOSetDeathTest, MismatchedListsStopTheBuild) {
  VBOSet quads;
  quads.addQuad(1, QUAD, QUAD_UV);
  quads.groups[1].texCoordQuadVect.pop_back();
  EXPECT_EXIT(quads.build(), ::testing::ExitedWithCode(1),
              "Condition: verticesQuadVect.size\\(\\) == texCoordQuadVect.size\\(\\)");
  VBOSet triangles;
  triangles.addTriangle(1, TRI, TRI_UV);
  triangles.groups[1].verticesTriVect.push_back(Float3());
  EXPECT_EXIT(triangles.build(), ::testing::ExitedWithCode(1),
              "Condition: verticesTriVect.size\\(\\) == texCoordTriVect.size\\(\\)");
}

TEST(VBOExtension, OnlyWholeBlankSeparatedNamesCount) {
  const char* name = "GL_ARB_vertex_buffer_object";
  struct Case {
    const char* extensions;
    bool supported;
  };
  // In the last case that is true, the first hit is only the start of a longer name, so the search
  // has to go on after it.
  const Case cases[] = {
      {"GL_ARB_vertex_buffer_object", true},
      {"GL_A GL_ARB_vertex_buffer_object GL_B", true},
      {"GL_A GL_ARB_vertex_buffer_object", true},
      {"GL_ARB_vertex_buffer_objectX", false},
      {"GL_ARB_vertex_buffer_object_rgb32", false},
      {"XGL_ARB_vertex_buffer_object", false},
      {"GL_ARB_vertex_buffer_object_x GL_ARB_vertex_buffer_object", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isExtensionInList(c.extensions, name), c.supported) << c.extensions;
  // A name with a blank in it is never found, even where the list is the very same text.
  EXPECT_FALSE(isExtensionInList("GL_A B", "GL_A B"));
}

// The bounds cover quads and triangles of every group, drawn last or not; a
// non-finite vertex leaves no finite box.
TEST(VBOSet, BoundsCoverEveryUploadedVertex) {
  VBOSet empty;
  empty.build();
  EXPECT_FALSE(empty.getBounds().hasVertices);

  VBOSet set;
  // The extreme corners belong to the group drawn last; without it the box would be just the
  // quad's, (0, 0, 0) to (1, 1, 0).
  const Float3 far[3] = {Float3(-4, 2, 9), Float3(1, 0, 0), Float3(0, 7, -0.5f)};
  set.addQuad(3, QUAD, QUAD_UV);
  set.addTriangle(7, far, TRI_UV);
  set.getGroup(7).drawLast = true;
  set.build();
  const VBOBounds& b = set.getBounds();
  EXPECT_TRUE(b.hasVertices);
  EXPECT_TRUE(b.finite);
  EXPECT_EQ(b.min, Float3(-4, 0, -0.5f));
  EXPECT_EQ(b.max, Float3(1, 7, 9));

  VBOSet odd;
  // 1e38 * 10 is beyond the largest float, about 3.4e38, and becomes infinity.
  const Float3 infinite[4] = {Float3(0, 0, 0), Float3(1e38f * 10.f, 0, 0), Float3(1, 1, 0), Float3(0, 1, 0)};
  odd.addQuad(3, infinite, QUAD_UV);
  odd.build();
  EXPECT_FALSE(odd.getBounds().finite);
}

namespace {

// Vertex i lies at (i, y, -i), so a box tells which vertices it was made from: vertices 24 to 29
// give x 24 to 29 and z -29 to -24.
std::vector<Float3> line(int n, float y) {
  std::vector<Float3> vertices;
  for (int i = 0; i < n; ++i) vertices.push_back(Float3(static_cast<float>(i), y, -static_cast<float>(i)));
  return vertices;
}

}  // namespace

// Runs cover every vertex once, in order, the last one shorter; each box is
// that of its own vertices only.
TEST(VBOSetRuns, RunsCutTheVerticesInOrderWithTheirOwnBoxes) {
  EXPECT_TRUE(vertexRuns({}, 12).empty());
  std::vector<Float3> vertices = line(30, 2.f);
  // Vertex 13 is in the second run, 12 to 23. It pulls that box's lowest x to 5 and y to -7 and
  // its highest z to 100, and must leave the neighbours' boxes alone.
  vertices[13] = Float3(5.f, -7.f, 100.f);
  const std::vector<VertexRun> runs = vertexRuns(vertices, 12);
  ASSERT_EQ(runs.size(), 3u);
  const int32_t firsts[3] = {0, 12, 24}, counts[3] = {12, 12, 6};
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(runs[r].first, firsts[r]);
    EXPECT_EQ(runs[r].count, counts[r]);
    EXPECT_TRUE(runs[r].bounds.hasVertices && runs[r].bounds.finite);
  }
  EXPECT_EQ(runs[0].bounds.min, Float3(0, 2, -11));
  EXPECT_EQ(runs[0].bounds.max, Float3(11, 2, 0));
  EXPECT_EQ(runs[1].bounds.min, Float3(5, -7, -23));
  EXPECT_EQ(runs[1].bounds.max, Float3(23, 2, 100));
  EXPECT_EQ(runs[2].bounds.min, Float3(24, 2, -29));
  EXPECT_EQ(runs[2].bounds.max, Float3(29, 2, -24));

  vertices[25] = Float3(0.f, std::nanf(""), 0.f);
  EXPECT_FALSE(vertexRuns(vertices, 12)[2].bounds.finite);
  EXPECT_TRUE(vertexRuns(vertices, 12)[1].bounds.finite);
}

// Kept runs are drawn in their order, neighbours in one range; a run with a
// non-finite vertex is drawn whatever the test says.
TEST(VBOSetRuns, ShownRangesKeepTheOrderAndJoinNeighbours) {
  std::vector<Float3> vertices = line(50, 0.f);
  vertices[41] = Float3(std::numeric_limits<float>::infinity(), 0.f, 0.f);
  const std::vector<VertexRun> runs = vertexRuns(vertices, 10);  // x from 0, 10, 20, 30, 40 (not finite)
  struct Case {
    std::vector<bool> shown;  // of the runs by their first x / 10
    std::vector<std::pair<int32_t, int32_t>> ranges;
  };
  const Case cases[] = {
      {{true, true, true, true, true}, {{0, 50}}},
      {{false, false, false, false, false}, {{40, 10}}},
      {{true, false, true, true, false}, {{0, 10}, {20, 30}}},
      {{false, true, false, true, true}, {{10, 10}, {30, 20}}},
      {{true, true, false, false, false}, {{0, 20}, {40, 10}}},
  };
  // Starts with a leftover range, and is reused for all cases, so shownRanges has to replace the
  // old contents rather than add to them.
  std::vector<VertexRange> ranges = {VertexRange{7, 7}};
  for (const Case& c : cases) {
    int tested = 0;
    shownRanges(
        runs,
        [&](Float3 min, Float3 max) {
          ++tested;
          EXPECT_EQ(max.x() - min.x(), 9.f);
          return static_cast<bool>(c.shown[static_cast<size_t>(min.x() / 10.f)]);
        },
        ranges);
    // The fifth run is not finite and is never handed to the test, so its entry in `shown` has no
    // effect: the third case says false, yet vertices 40 to 49 are part of {20, 30}.
    EXPECT_EQ(tested, 4);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const VertexRange& r : ranges) got.emplace_back(r.first, r.count);
    EXPECT_EQ(got, c.ranges);
  }
}

// Every buffer object gets its runs, whole quads and triangles each, in the
// order of the objects.
TEST(VBOSetRuns, EachBufferObjectHasRunsOfItsOwnVertices) {
  VBOSet set;
  for (int i = 0; i < 70; ++i) set.addQuad(5, QUAD, QUAD_UV);
  set.addTriangle(5, TRI, TRI_UV);
  set.addQuad(2, QUAD, QUAD_UV);
  set.build();
  ASSERT_EQ(set.runs.size(), set.vbos.size());
  for (size_t i = 0; i < set.vbos.size(); ++i) {
    int32_t next = 0;
    for (const VertexRun& run : set.runs[i]) {
      EXPECT_EQ(run.first, next);
      EXPECT_EQ(run.count % (set.vbos[i]->getIsQuads() ? 4 : 3), 0);
      next += run.count;
    }
    EXPECT_EQ(next, set.vbos[i]->getNbVertices());
  }
  // 280 vertices divided by the run length, rounded up. Index 1 is the quads of texture 5, as the
  // object of texture 2 comes before it.
  EXPECT_EQ(set.runs[1].size(), (280u + VBOSet::RUN_VERTICES - 1) / VBOSet::RUN_VERTICES);
}
