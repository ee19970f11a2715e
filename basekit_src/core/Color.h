/*
 * A four-byte colour value with exact comparison, and constants for opaque white and black.
 */
#pragma once

#include <cstdint>

// An RGBA colour as four bytes.
struct Color4 {
  // A default-made colour is opaque white, equal to COLOR_WHITE.
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4& o) const { return !(*this == o); }
};

constexpr Color4 COLOR_WHITE{255, 255, 255, 255};
constexpr Color4 COLOR_BLACK{0, 0, 0, 255};
