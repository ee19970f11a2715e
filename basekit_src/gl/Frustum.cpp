#include "gl/Frustum.h"

#include <cmath>

namespace {

// Kept: boxes within one world unit outside a plane, and within this
// fraction of the magnitudes summed into a clip coordinate. Single-precision
// vertices, matrices and products round by a few 6e-8 of those magnitudes
// (16 times that is allowed); near the far plane, where w and z nearly
// cancel, that amounts to tens of world units.
constexpr double MARGIN_UNITS = 1.0;
constexpr double ROUNDING_BOUND = 1e-6;

}  // namespace

Frustum::Frustum(const float projection[16], const float modelview[16]) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += static_cast<double>(projection[k * 4 + row]) * static_cast<double>(modelview[column * 4 + k]);
      rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = sum;
      if (!std::isfinite(sum)) finite = false;
    }
}

bool Frustum::mayContainBox(Float3 min, Float3 max) const {
  if (!finite) return true;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(min[i]) || !std::isfinite(max[i])) return true;
  const std::array<double, 4>& w = rows[3];
  // Planes w + x, w - x, w + y, w - y, w + z, w - z; inside where >= 0.
  for (int p = 0; p < 6; ++p) {
    const std::array<double, 4>& axis = rows[static_cast<size_t>(p / 2)];
    const double sign = p % 2 == 0 ? 1.0 : -1.0;
    double plane[4];
    for (int k = 0; k < 4; ++k) plane[k] = w[static_cast<size_t>(k)] + sign * axis[static_cast<size_t>(k)];
    // The corner farthest along the plane's inner side.
    const double corner[4] = {plane[0] >= 0.0 ? max.x() : min.x(), plane[1] >= 0.0 ? max.y() : min.y(),
                              plane[2] >= 0.0 ? max.z() : min.z(), 1.0};
    double value = 0.0, magnitude = 0.0;
    for (int k = 0; k < 4; ++k) {
      value += plane[k] * corner[k];
      magnitude += std::fabs(w[static_cast<size_t>(k)] * corner[k]) + std::fabs(axis[static_cast<size_t>(k)] * corner[k]);
    }
    const double normal = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (value < -(MARGIN_UNITS * normal + ROUNDING_BOUND * magnitude)) return false;
  }
  return true;
}
