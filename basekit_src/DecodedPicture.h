#pragma once

#include <cstdint>
#include <vector>

// What a format reader hands to the loader: rows of width * components bytes
// in the reader's own row order.
struct DecodedPicture {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  int components = 0;
};

// Largest side a picture may have; beyond it GL could not take the texture
// and the byte count would no longer be reasonable.
constexpr int MAX_IMAGE_SIDE = 16384;

inline bool imageSidesValid(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE;
}
