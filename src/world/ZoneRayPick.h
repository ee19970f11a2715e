#pragma once

#include "core/BasicVector.h"

#include <optional>

// A half line in world units: from `origin` along `direction` (any length
// but zero; distances are measured in multiples of it).
struct PickRay {
  Float3 origin;
  Float3 direction;
};

// Where a ray first meets the box of a zone, and the two cells a pointer
// click there chooses.
struct ZoneFaceHit {
  float distance = 0.f;
  Float3 point;
  // The face met: its axis (0 x, 1 y, 2 z) and side (-1 the box's low
  // face, +1 its high face, so the face looks along side on that axis).
  int axis = 0;
  int side = 0;
  // The box's cell under the point, and the cell on the other side of the
  // face, where a new cube would go.
  Int3 cellOfZone;
  Int3 cellInFront;
};

// The nearest box face a ray meets among the boxes it is shown. A box that
// holds the ray's origin is looked through, as the camera sees no face of
// a zone it stands in. On an edge or a corner the face across y wins, then
// x, then z; between two boxes met at the same distance, the first shown.
class ZoneRayPick {
 public:
  explicit ZoneRayPick(PickRay ray);

  // False when nothing inside the box (inclusive bounds) can be nearer
  // than what was found so far: a region's box, before its zones are shown.
  bool mayHoldNearer(Float3 lo, Float3 hi) const;
  // Shows one zone's box.
  void consider(Float3 lo, Float3 hi);

  const std::optional<ZoneFaceHit>& nearest() const { return best; }

 private:
  PickRay ray;
  std::optional<ZoneFaceHit> best;
};

// The ray from the eye through the centre of a window pixel (x right, y
// down) of a perspective view: `viewMatrix` the modelview of the camera
// (column-major, rotation and translation only), `fieldOfViewY` the
// vertical angle in degrees, `aspect` width over height of the picture.
PickRay rayThroughPixel(const float viewMatrix[16], float fieldOfViewY, float aspect, Int2 windowSize, Int2 pixel);
