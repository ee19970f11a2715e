#pragma once

#include "core/BasicVector.h"

#include <array>

// The view volume of a projection and a modelview matrix (column-major, as
// GL keeps them): the points whose clip coordinates satisfy -w <= x, y, z <= w.
// The box test is conservative: it answers false only when a box lies
// outside one of the six planes by more than one world unit plus a bound on
// the single-precision rounding of the drawing pipeline, so a box that
// touches the volume is never rejected.
class Frustum {
 public:
  Frustum(const float projection[16], const float modelview[16]);

  // False when nothing of the box (min to max, inclusive) can be seen. A box
  // with non-finite bounds, or a volume of non-finite matrices, is kept.
  bool mayContainBox(Float3 min, Float3 max) const;

 private:
  // Rows of projection x modelview: clip coordinate i of a world point p is
  // rows[i] . (p, 1).
  std::array<std::array<double, 4>, 4> rows;
  bool finite = true;
};
