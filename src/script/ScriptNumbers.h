#pragma once

#include <cstdint>

// The three ways script arguments become engine numbers. Integers are
// clamped to 32 bits: NaN and values outside the range give INT32_MIN.

// Coordinates, angles, speeds, local variables.
float scriptNumberToFloat(double value);
// Pixel positions, the animation period, global-variable values.
int32_t scriptNumberTruncated(double value);
// Colour components, cube coordinates and types, switches, assert.
int32_t scriptNumberNearest(double value);
