/*
 * Limits the size of decoded pictures and the memory taken while one is filled.
 */
#include "image/DecodedPicture.h"

#include <algorithm>

namespace {
uint64_t maxPixels = uint64_t{MAX_IMAGE_SIDE} * uint64_t{MAX_IMAGE_SIDE};
}  // namespace

void setMaxPicturePixels(uint64_t pixels) { maxPixels = std::min(pixels, uint64_t{MAX_IMAGE_SIDE} * MAX_IMAGE_SIDE); }

bool imageSidesValid(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
         uint64_t(width) * uint64_t(height) <= maxPixels;
}

void growPixelBlock(std::vector<uint8_t>* pixels, size_t bytes, size_t finalBytes) {
  // Doubling keeps repeated growth cheap: with capacity 100, bytes 120 and finalBytes 150 it
  // reserves 150, not 200.
  if (bytes > pixels->capacity()) pixels->reserve(std::min(finalBytes, std::max(bytes, 2 * pixels->capacity())));
  pixels->resize(bytes);
}
