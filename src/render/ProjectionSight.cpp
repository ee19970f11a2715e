/*
 * Recovers the eye and the near plane's reach by carrying known points back through inverted
 * matrices. The floats are widened to double first. The eye is where the inverse modelview takes
 * the origin of eye space, and the reach is the largest distance from there to the four near
 * corners, found through the inverse of projection times modelview.
 */
#include "render/ProjectionSight.h"

#include <array>
#include <cmath>

namespace {

using Matrix = std::array<double, 16>;  // column-major

double at(const Matrix& m, int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += at(a, r, k) * at(b, k, c);
      p[static_cast<size_t>(c * 4 + r)] = sum;
    }
  return p;
}

// Gauss-Jordan with partial pivoting; false for a (nearly) singular matrix.
bool invert(const Matrix& m, Matrix& inverse) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = at(m, r, c);
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // Written as a negated comparison so that a NaN pivot is refused as well.
    if (!(std::fabs(a[pivot][c]) > 1e-12)) return false;
    for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    const double scale = 1.0 / a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] *= scale;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // Copied first, because the loop overwrites a[r][c] when k reaches c.
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inverse[static_cast<size_t>(c * 4 + r)] = a[r][c + 4];
  return true;
}

// Fails when w is too close to zero to divide by, which means the point lies at infinity.
bool transformPoint(const Matrix& m, const double p[4], double out[3]) {
  double v[4];
  for (int r = 0; r < 4; ++r) v[r] = at(m, r, 0) * p[0] + at(m, r, 1) * p[1] + at(m, r, 2) * p[2] + at(m, r, 3) * p[3];
  if (!(std::fabs(v[3]) > 1e-12)) return false;
  for (int a = 0; a < 3; ++a) out[a] = v[a] / v[3];
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

}  // namespace

bool sightFromMatrices(const float projection[16], const float modelview[16], SightView& view) {
  Matrix p{}, m{};
  for (size_t i = 0; i < 16; ++i) {
    p[i] = projection[i];
    m[i] = modelview[i];
    if (!std::isfinite(p[i]) || !std::isfinite(m[i])) return false;
  }
  // With this last row the clip w is minus the eye-space z, so the lines of sight meet at the
  // eye-space origin, which is taken as the eye below.
  if (at(p, 3, 0) != 0.0 || at(p, 3, 1) != 0.0 || at(p, 3, 2) != -1.0 || at(p, 3, 3) != 0.0) return false;
  Matrix modelviewInverse{}, clipInverse{};
  if (!invert(m, modelviewInverse) || !invert(product(p, m), clipInverse)) return false;
  const double origin[4] = {0.0, 0.0, 0.0, 1.0};
  double eye[3];
  if (!transformPoint(modelviewInverse, origin, eye)) return false;
  double reach = 0.0;
  for (int corner = 0; corner < 4; ++corner) {
    // The two low bits pick the corner: corner 2 is x = -1, y = 1. In GL's normalized coordinates
    // z = -1 is the near plane.
    const double ndc[4] = {corner & 1 ? 1.0 : -1.0, corner & 2 ? 1.0 : -1.0, -1.0, 1.0};
    double world[3];
    if (!transformPoint(clipInverse, ndc, world)) return false;
    const double dx = world[0] - eye[0], dy = world[1] - eye[1], dz = world[2] - eye[2];
    reach = std::fmax(reach, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  view.eye = Float3(static_cast<float>(eye[0]), static_cast<float>(eye[1]), static_cast<float>(eye[2]));
  view.nearReach = static_cast<float>(reach);
  // Checked again because a finite double can be too large for a float.
  return std::isfinite(view.nearReach);
}
