#include "image/JpegReader.h"

#include "core/Fatal.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <iostream>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// The standard error manager with a way back to the guarded step.
struct JpegErrorManager {
  jpeg_error_mgr standard;
  std::jmp_buf jump;
  void (*standardEmitMessage)(j_common_ptr, int);
};

// libjpeg's message goes to standard error, then control returns to the
// guarded step (libjpeg must never end the process itself).
void jumpBackOnError(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// libjpeg takes data that ends before the end-of-image marker as a warning
// and makes up the missing rows: a truncated picture would load with
// invented pixels, and a few hundred bytes could claim a 16383 x 16383
// block. Those two warnings are errors here; the others stay warnings.
bool dataEndsEarly(int code) { return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER; }

void jumpBackOnMissingData(j_common_ptr info, int level) {
  auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
  if (level == -1 && dataEndsEarly(error->standard.msg_code)) jumpBackOnError(info);
  error->standardEmitMessage(info, level);
}

// Plain data only: libjpeg returns to the guarded steps with longjmp, which
// must not skip destructors. Zeroed, so destroying it is safe at any point.
struct JpegSession {
  jpeg_decompress_struct decompressor;
  JpegErrorManager error;
};

// Destroys the decompressor on every way out of loadJpeg.
class JpegSessionOwner {
 public:
  JpegSessionOwner() : session() {}
  ~JpegSessionOwner() { release(); }
  JpegSessionOwner(const JpegSessionOwner&) = delete;
  JpegSessionOwner& operator=(const JpegSessionOwner&) = delete;

  JpegSession session;

  void release() { jpeg_destroy_decompress(&session.decompressor); }
};

[[noreturn]] void failJpeg(JpegSessionOwner& owner) {
  owner.release();
  FAIL("loadJpeg : cannot load jpeg file ");
}

void readHeaderAsRgb(j_decompress_ptr d, std::FILE* file) {
  jpeg_create_decompress(d);
  jpeg_stdio_src(d, file);
  jpeg_read_header(d, TRUE);
  d->out_color_space = JCS_RGB;  // greyscale pictures come out as RGB too
  jpeg_calc_output_dimensions(d);
}

// Guarded step 1; false when libjpeg reported an error.
bool readHeader(JpegSession* s, std::FILE* file) {
  if (setjmp(s->error.jump) != 0) return false;
  readHeaderAsRgb(&s->decompressor, file);
  return true;
}

// The block grows scanline by scanline, so a file that stops early fails
// before the whole block exists. `pixels` is owned by the caller: libjpeg's
// way back skips this frame.
void decompressScanlines(j_decompress_ptr d, std::vector<uint8_t>* pixels, size_t rowBytes) {
  jpeg_start_decompress(d);
  while (d->output_scanline < d->output_height) {
    const size_t line = d->output_scanline;
    growPixelBlock(pixels, (line + 1) * rowBytes, size_t{d->output_height} * rowBytes);
    JSAMPROW row = pixels->data() + line * rowBytes;
    if (jpeg_read_scanlines(d, &row, 1) != 1) break;
  }
  jpeg_finish_decompress(d);
}

// Guarded step 2; false when libjpeg reported an error.
bool readPixels(JpegSession* s, std::vector<uint8_t>* pixels, size_t rowBytes) {
  if (setjmp(s->error.jump) != 0) return false;
  decompressScanlines(&s->decompressor, pixels, rowBytes);
  return true;
}

// The first scanline of the file becomes the last row of the block.
void reverseRows(std::vector<uint8_t>* pixels, size_t rowBytes, size_t rows) {
  for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels->begin() + top * rowBytes, pixels->begin() + (top + 1) * rowBytes,
                     pixels->begin() + bottom * rowBytes);
}

}  // namespace

DecodedPicture loadJpeg(std::FILE* file) {
  std::cout << "chmu1\n";
  JpegSessionOwner owner;
  JpegSession& s = owner.session;
  s.decompressor.err = jpeg_std_error(&s.error.standard);
  s.error.standard.error_exit = jumpBackOnError;
  s.error.standardEmitMessage = s.error.standard.emit_message;
  s.error.standard.emit_message = jumpBackOnMissingData;
  std::cout << "chmu2\n" << std::flush;

  if (!readHeader(&s, file)) failJpeg(owner);
  const j_decompress_ptr d = &s.decompressor;
  if (!imageSidesValid(d->output_width, d->output_height)) {
    owner.release();
    FAIL("loadJpeg : JPEG image size out of range");
  }
  CHECK(d->out_color_components == 3);

  DecodedPicture picture;
  picture.width = static_cast<int>(d->output_width);
  picture.height = static_cast<int>(d->output_height);
  picture.components = 3;
  const size_t rowBytes = size_t{d->output_width} * 3;
  if (!readPixels(&s, &picture.pixels, rowBytes)) failJpeg(owner);
  CHECK(picture.pixels.size() == rowBytes * size_t{d->output_height});
  reverseRows(&picture.pixels, rowBytes, d->output_height);
  return picture;
}
