/*
 * Encodes a picture held in memory as a non-interlaced 8-bit PNG through libpng. The path entry
 * opens a SafeFileWriter, hands its stream to the stream entry and commits only after libpng has
 * finished. The stream entry checks the picture, points one row pointer at each line of its pixels
 * and creates the libpng structures before the step that catches libpng's error jump.
 */
#include "image/PngWriter.h"

#include "core/Fatal.h"
#include "core/SafeFileWriter.h"

#include <png.h>

#include <csetjmp>
#include <iostream>
#include <vector>

namespace {

// Owns the write structures; destroyed on every way out.
struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteState() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

// The rows through libpng; false when it gives up (it jumps back here).
bool writeRows(PngWriteState& s, std::FILE* file, const DecodedPicture& picture,
               const std::vector<png_const_bytep>& rows) {
  // Later libpng errors jump back to this point, so the frame must stay live during the calls
  // below. Keep objects with destructors out of this function, since the jump would skip them; the
  // caller owns the state and the rows.
  if (setjmp(png_jmpbuf(s.png)) != 0) return false;
  png_init_io(s.png, file);
  png_set_compression_level(s.png, 9);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               picture.components == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s.png, s.info);
  for (png_const_bytep row : rows) png_write_row(s.png, row);
  png_write_end(s.png, nullptr);
  return true;
}

}  // namespace

bool writePng(std::FILE* file, const DecodedPicture& picture) {
  CHECK(picture.components == 3 || picture.components == 4);
  CHECK(picture.width > 0 && picture.height > 0);
  const size_t rowBytes = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.components);
  // The row pointers below read straight from pixels, so the size must match exactly: 2 x 3 pixels
  // in RGB need 6 * 3 = 18 bytes.
  CHECK(picture.pixels.size() == rowBytes * static_cast<size_t>(picture.height));
  std::vector<png_const_bytep> rows;
  for (int y = 0; y < picture.height; ++y) rows.push_back(picture.pixels.data() + rowBytes * static_cast<size_t>(y));
  PngWriteState s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (s.png == nullptr) return false;
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return false;
  return writeRows(s, file, picture, rows);
}

bool writePngFile(const std::string& path, const DecodedPicture& picture) {
  SafeFileWriter writer(path);
  if (writer.stream() == nullptr) {
    std::cerr << "ERROR : cannot create " << path << ": " << writer.failureReason() << std::endl;
    return false;
  }
  if (!writePng(writer.stream(), picture)) {
    std::cerr << "ERROR : libpng failed while writing " << path << std::endl;
    return false;
  }
  if (!writer.commit()) {
    std::cerr << "ERROR : cannot write " << path << ": " << writer.failureReason() << std::endl;
    return false;
  }
  return true;
}
