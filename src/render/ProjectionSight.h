#pragma once

#include "render/WorldDisplay.h"

// The eye and the reach of the near plane of a perspective projection and
// a modelview matrix (column-major, as GL keeps them). False when the
// projection is not a perspective one (its last row is not (0, 0, -1, 0)),
// a matrix cannot be inverted or a result is not finite.
bool sightFromMatrices(const float projection[16], const float modelview[16], SightView& view);
