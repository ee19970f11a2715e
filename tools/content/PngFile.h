/*
 * Converts between float pictures and 8-bit PNG files. Writing turns each pixel into bytes and
 * hands the packed rows to the support library's writer, while reading drives libpng directly and
 * brings the stored format to 3 or 4 bytes per pixel. Failures on either side go to CHECK, so
 * callers get no error value to test.
 */
#pragma once

// 8-bit RGB / RGBA PNG writing (through the support library's writer: the
// same picture always gives the same bytes) and reading.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Fatal.h"
#include "image/PngWriter.h"
#include "Picture.h"

namespace content {

// Decoded 8-bit picture: rows top first, `channels` bytes per pixel.
struct PngPixels {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<unsigned char> bytes;

  unsigned char sample(int x, int y, int channel) const {
    // Rows are packed without padding: in an RGB picture 4 wide, pixel (2, 1) starts at byte (1 *
    // 4 + 2) * 3 = 18.
    return bytes[(static_cast<size_t>(y) * width + x) * channels + channel];
  }
};

inline void writePng(const std::string& path, const Picture& picture) {
  DecodedPicture pixels;
  pixels.width = picture.width();
  pixels.height = picture.height();
  pixels.components = picture.hasAlpha() ? 4 : 3;
  pixels.pixels.reserve(static_cast<size_t>(pixels.width) * pixels.height * pixels.components);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Rgba& p = picture.at(x, y);
      pixels.pixels.push_back(toByte(p.r));
      pixels.pixels.push_back(toByte(p.g));
      pixels.pixels.push_back(toByte(p.b));
      if (pixels.components == 4) pixels.pixels.push_back(toByte(p.a));
    }
  CHECK_MSG(writePngFile(path, pixels), ("cannot write " + path).c_str());
}

inline PngPixels readPng(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  CHECK_MSG(file != nullptr, ("cannot open " + path).c_str());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  CHECK(png != nullptr);
  png_infop info = png_create_info_struct(png);
  CHECK(info != nullptr);
  if (setjmp(png_jmpbuf(png))) CHECK_MSG(false, ("libpng failed while reading " + path).c_str());
  png_init_io(png, file);
  png_read_info(png, info);
  // Palette and low-bit grey become 8-bit samples and a transparency chunk becomes alpha; the next
  // two calls cut 16-bit samples and widen grey to RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Has to follow the transforms, so that the channel count and row size queried below describe
  // the converted rows.
  png_read_update_info(png, info);
  PngPixels result;
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  result.channels = png_get_channels(png, info);
  CHECK(result.channels == 3 || result.channels == 4);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // sample() computes offsets from width and channels alone, so a padded row would break it.
  CHECK(rowBytes == static_cast<size_t>(result.width) * result.channels);
  result.bytes.resize(rowBytes * result.height);
  std::vector<png_bytep> rows(result.height);
  for (int y = 0; y < result.height; ++y) rows[y] = &result.bytes[rowBytes * y];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return result;
}

}  // namespace content
