/*
 * Prepares a model's vertex and normal arrays for drawing and tests a segment against its
 * triangles. Facet normals come first: both the smooth normals and the segment test read them
 * through each triangle's findex. Smoothing groups faces by vertex index, so corners at equal
 * positions but with different indices share a normal only if welding has merged them beforehand.
 * Welding and scaling change only vertices and vertex indices, and leave normals already computed
 * as they are. Entry 0 of every array stays a zero placeholder, which is why loops and offsets
 * start at 1.
 */
#include "model/ObjModel.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

// findex starts at 0 and is filled by glmComputeFacetNormals, so a triangle without a computed
// normal stops at the check instead of reading the placeholder.
const float* facetNormalOf(const ObjModelData& model, const ObjTriangle& triangle) {
  CHECK(triangle.findex >= 1 && triangle.findex <= model.numfacetnorms);
  return &model.facetnorms[3 * size_t{triangle.findex}];
}

float dot3(const float* u, const float* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// A zero vector stays zero (a degenerate triangle has no direction).
void normalize3(float* v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Written as a negation so that a NaN length also returns here.
  if (!(length > 0.0f)) return;
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
}

// ---------------------------------------------------------------- normals -

// One corner of a triangle that names a vertex. Keeping the corner lets a
// triangle naming a vertex twice get a normal for both corners.
struct VertexUse {
  uint32_t triangle;
  int corner;
};

// Each vertex's uses in triangle order: the back is the list head of the
// normal computation (the last triangle using the vertex).
std::vector<std::vector<VertexUse>> vertexUses(const ObjModelData& model) {
  std::vector<std::vector<VertexUse>> uses(size_t{model.numvertices} + 1);
  for (uint32_t t = 0; t < model.numtriangles; ++t)
    for (int corner = 0; corner < 3; ++corner) {
      const uint32_t vertex = model.triangles[t].vindices[corner];
      CHECK(vertex >= 1 && vertex <= model.numvertices);
      uses[vertex].push_back({t, corner});
    }
  return uses;
}

// ---------------------------------------------------------------- segment -

// Projection axes in which the triangle keeps an area (by the corner
// equality rules); false when it has none.
bool chooseProjection(const Float3 corner[3], int& axisU, int& axisV) {
  static const int AXES[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& axes : AXES) {
    const int u = axes[0];
    const int v = axes[1];
    const bool sameU = corner[0][u] == corner[1][u] && corner[1][u] == corner[2][u];
    const bool sameV = corner[0][v] == corner[1][v] && corner[1][v] == corner[2][v];
    bool twoEqual = false;
    for (int i = 0; i < 3; ++i) {
      const Float3& a = corner[i];
      const Float3& b = corner[(i + 1) % 3];
      twoEqual = twoEqual || (a[u] == b[u] && a[v] == b[v]);
    }
    if (!sameU && !sameV && !twoEqual) {
      axisU = u;
      axisV = v;
      return true;
    }
  }
  return false;
}

// Twice the signed area of a, b, p in the chosen plane; the sign tells the side of the edge. With
// a (0, 0), b (1, 0) and p (0, 1) it is 1, and p (0, -1) gives -1.
float cross2(const Float3& a, const Float3& b, const Float3& p, int u, int v) {
  return (b[u] - a[u]) * (p[v] - a[v]) - (b[v] - a[v]) * (p[u] - a[u]);
}

// The point must lie on the same side of each edge as the opposite corner, so either winding
// works. Zero matches both signs, which counts points on an edge as inside. A NaN point fails both
// comparisons and is outside.
bool insideProjected(const Float3 corner[3], const Float3& point, int u, int v) {
  for (int i = 0; i < 3; ++i) {
    const Float3& a = corner[i];
    const Float3& b = corner[(i + 1) % 3];
    const Float3& third = corner[(i + 2) % 3];
    const float side = cross2(a, b, point, u, v);
    const float reference = cross2(a, b, third, u, v);
    const bool same = (side >= 0.0f && reference >= 0.0f) || (side <= 0.0f && reference <= 0.0f);
    if (!same) return false;
  }
  return true;
}

float dotF3(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Float3 toFloat3(const float* v) { return Float3(v[0], v[1], v[2]); }

}  // namespace

const float* modelVertex(const ObjModelData& model, uint32_t index) {
  CHECK(index >= 1 && index <= model.numvertices);
  // Vertex 1 occupies floats 3 to 5. The pointer goes stale once the vertices array is replaced,
  // as glmWeldVertices does.
  return &model.vertices[3 * size_t{index}];
}

void glmScaleVertices(ObjModelData& model, float scale) {
  // Starts at float 3 to skip the placeholder entry.
  for (size_t i = 3; i < 3 * (size_t{model.numvertices} + 1); ++i) model.vertices[i] *= scale;
}

void glmComputeFacetNormals(ObjModelData& model) {
  model.numfacetnorms = model.numtriangles;
  model.facetnorms.assign(3 * (size_t{model.numtriangles} + 1), 0.0f);
  for (uint32_t i = 0; i < model.numtriangles; ++i) {
    ObjTriangle& triangle = model.triangles[i];
    // One normal per triangle, in triangle order: triangle 0 gets entry 1.
    triangle.findex = i + 1;
    const float* a = modelVertex(model, triangle.vindices[0]);
    const float* b = modelVertex(model, triangle.vindices[1]);
    const float* c = modelVertex(model, triangle.vindices[2]);
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float* n = &model.facetnorms[3 * size_t{triangle.findex}];
    // Cross product of the edges from corner 0, so the corner order decides the direction:
    // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    normalize3(n);
  }
}

void glmVertexNormals(ObjModelData& model, double angle) {
  CHECK(model.facetnorms.size() == 3 * (size_t{model.numfacetnorms} + 1));
  // In double: the single-precision cosine of 90 degrees is slightly
  // negative, which would merge perpendicular faces.
  const double cosAngle = std::cos(angle * PI / 180.0);

  const std::vector<std::vector<VertexUse>> uses = vertexUses(model);
  // Room for the worst case of one normal per corner; the unused tail is cut off at the end.
  model.normals.assign(3 * (3 * size_t{model.numtriangles} + 1), 0.0f);
  uint32_t numnormals = 0;
  auto append = [&model, &numnormals](const float* normal) {
    numnormals += 1;
    CHECK(3 * size_t{numnormals} + 2 < model.normals.size());
    std::copy(normal, normal + 3, &model.normals[3 * size_t{numnormals}]);
    return numnormals;
  };

  std::vector<char> averaged;
  for (uint32_t vertex = 1; vertex <= model.numvertices; ++vertex) {
    const std::vector<VertexUse>& list = uses[vertex];
    if (list.empty()) {
      std::cerr << "glmVertexNormals(): vertex w/o a triangle" << std::endl;
      continue;
    }
    // Faces are compared with this one facet, not with each other, so two faces that are both
    // close to it share a normal even when the angle between them is larger.
    const float* head = facetNormalOf(model, model.triangles[list.back().triangle]);
    averaged.assign(list.size(), 0);
    float average[3] = {0.0f, 0.0f, 0.0f};
    bool any = false;
    for (size_t k = list.size(); k-- > 0;) {
      const float* facet = facetNormalOf(model, model.triangles[list[k].triangle]);
      // Both facets have unit length or are zero, so the dot product is the cosine. At 60 degrees
      // the limit is about 0.5: a perpendicular facet gives 0 and keeps its own normal.
      if (!(static_cast<double>(dot3(facet, head)) > cosAngle)) continue;
      averaged[k] = 1;
      for (int i = 0; i < 3; ++i) average[i] += facet[i];
      any = true;
    }
    // Stays unused when nothing passed, for example when the head facet is zero and the angle is
    // below 90 degrees; every corner then gets its facet normal.
    uint32_t averageIndex = 0;
    if (any) {
      normalize3(average);
      averageIndex = append(average);
    }
    for (size_t k = list.size(); k-- > 0;) {
      ObjTriangle& triangle = model.triangles[list[k].triangle];
      // Averaged corners share one entry and the others append their own, so a vertex never adds
      // more normals than it has uses.
      triangle.nindices[list[k].corner] = averaged[k] ? averageIndex : append(facetNormalOf(model, triangle));
    }
  }
  model.numnormals = numnormals;
  model.normals.resize(3 * (size_t{numnormals} + 1));
  model.normals.shrink_to_fit();
}

// Compares each vertex with all those kept so far, so the time can grow with the square of the
// count. The first vertex of a cluster keeps its position.
void glmWeldVertices(ObjModelData& model, float epsilon) {
  std::vector<float> kept(3, 0.0f);
  uint32_t numkept = 0;
  std::vector<uint32_t> replacement(size_t{model.numvertices} + 1, 0);
  for (uint32_t i = 1; i <= model.numvertices; ++i) {
    const float* v = modelVertex(model, i);
    uint32_t found = 0;
    for (uint32_t j = 1; j <= numkept && found == 0; ++j) {
      const float* k = &kept[3 * size_t{j}];
      // Each axis is tested separately and strictly, so an epsilon of 0 merges nothing. Matches do
      // not chain: with 0.1 and x at 0, 0.06 and 0.12, the second joins the first but the third is
      // kept.
      if (std::fabs(v[0] - k[0]) < epsilon && std::fabs(v[1] - k[1]) < epsilon && std::fabs(v[2] - k[2]) < epsilon)
        found = j;
    }
    if (found == 0) {
      kept.insert(kept.end(), v, v + 3);
      found = ++numkept;
    }
    replacement[i] = found;
  }
  for (ObjTriangle& triangle : model.triangles)
    for (uint32_t& index : triangle.vindices) {
      // Checked against the old count, which is why numvertices is updated only after this loop.
      CHECK(index >= 1 && index <= model.numvertices);
      index = replacement[index];
    }
  model.vertices = std::move(kept);
  model.numvertices = numkept;
}

// Returns the first hit in array order, which need not be the one nearest to first.
bool modelSegmentHit(const ObjModelData& model, Float3 first, Float3 second, Float3& result) {
  const Float3 direction = second - first;
  for (const ObjTriangle& triangle : model.triangles) {
    const Float3 corner[3] = {toFloat3(modelVertex(model, triangle.vindices[0])),
                              toFloat3(modelVertex(model, triangle.vindices[1])),
                              toFloat3(modelVertex(model, triangle.vindices[2]))};
    // Coinciding corners leave no area and a zero normal, which would make the division below
    // meaningless.
    if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2]) continue;
    const Float3 normal = toFloat3(facetNormalOf(model, triangle));
    // Measured from second in units of direction: 0 is second and -1 is first.
    const float t = dotF3(normal, corner[0] - second) / dotF3(normal, direction);
    const Float3 meeting = second + direction * t;
    int u = 0;
    int v = 0;
    if (!chooseProjection(corner, u, v) || !insideProjected(corner, meeting, u, v)) continue;
    const float planeOffset = dotF3(normal, corner[0]);
    // Truncated toward zero: a side counts only from one whole unit away.
    const float fromFirst = std::trunc(dotF3(normal, first) - planeOffset);
    const float fromSecond = std::trunc(dotF3(normal, second) - planeOffset);
    // Distances of 0.9 and 5 truncate to 0 and 5, so the triangle still counts; 1.2 and 5 become 1
    // and 5 and reject it.
    if ((fromFirst > 0.0f && fromSecond > 0.0f) || (fromFirst < 0.0f && fromSecond < 0.0f)) continue;
    result = meeting;
    return true;
  }
  return false;
}
