#pragma once

#include <cstddef>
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

// Largest pixel count a picture may have: MAX_IMAGE_SIDE squared unless a
// tool with a smaller memory budget lowers it (the fuzz targets do).
void setMaxPicturePixels(uint64_t pixels);

bool imageSidesValid(int64_t width, int64_t height);

// Grows a block that a reader fills row by row to `bytes`, never reserving
// more than the `finalBytes` the whole picture takes: a file that stops
// early fails before the whole block exists, and a complete one never holds
// more than its own size.
void growPixelBlock(std::vector<uint8_t>* pixels, size_t bytes, size_t finalBytes);
