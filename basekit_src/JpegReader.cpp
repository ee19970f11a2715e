#include "JpegReader.h"

#include "Fatal.h"

#include <csetjmp>
#include <cstdio>
#include <iostream>

#include <jpeglib.h>

namespace {

// The standard error manager with a way back to the guarded step.
struct JpegErrorManager {
  jpeg_error_mgr standard;
  std::jmp_buf jump;
};

// libjpeg's message goes to standard error, then control returns to the
// guarded step (libjpeg must never end the process itself).
void jumpBackOnError(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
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

// The first scanline of the file becomes the last row of the block.
void decompressBottomUp(j_decompress_ptr d, uint8_t* pixels, size_t rowBytes) {
  jpeg_start_decompress(d);
  while (d->output_scanline < d->output_height) {
    JSAMPROW row = pixels + size_t{d->output_height - 1 - d->output_scanline} * rowBytes;
    if (jpeg_read_scanlines(d, &row, 1) != 1) break;
  }
  jpeg_finish_decompress(d);
}

// Guarded step 2; false when libjpeg reported an error.
bool readPixels(JpegSession* s, uint8_t* pixels, size_t rowBytes) {
  if (setjmp(s->error.jump) != 0) return false;
  decompressBottomUp(&s->decompressor, pixels, rowBytes);
  return true;
}

}  // namespace

DecodedPicture loadJpeg(std::FILE* file) {
  std::cout << "chmu1\n";
  JpegSessionOwner owner;
  JpegSession& s = owner.session;
  s.decompressor.err = jpeg_std_error(&s.error.standard);
  s.error.standard.error_exit = jumpBackOnError;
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
  picture.pixels.assign(rowBytes * size_t{d->output_height}, 0);
  if (!readPixels(&s, picture.pixels.data(), rowBytes)) failJpeg(owner);
  return picture;
}
