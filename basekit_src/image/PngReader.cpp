#include "image/PngReader.h"

#include "core/Fatal.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>

namespace {

constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8 * 1024 * 1024;

constexpr size_t SIGNATURE_SIZE = 8;

// zlib's stream can stand for at most 1032 times its own size.
constexpr uint64_t MAX_DEFLATE_EXPANSION = 1032;

// libpng state shared by the two guarded steps. Plain data only: libpng
// returns to the guarded steps with longjmp, which must not skip destructors.
struct PngSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int channels = 0;
  size_t rowBytes = 0;
  int passes = 1;
  uint64_t filteredBytes = 0;  // the decompressed image data the file must hold
};

// Releases the libpng structures on every way out of read_png_file.
class PngSessionOwner {
 public:
  PngSessionOwner() = default;
  ~PngSessionOwner() { release(); }
  PngSessionOwner(const PngSessionOwner&) = delete;
  PngSessionOwner& operator=(const PngSessionOwner&) = delete;

  PngSession session;

  void release() {
    if (session.png != nullptr) png_destroy_read_struct(&session.png, &session.info, nullptr);
    session.png = nullptr;
    session.info = nullptr;
  }
};

[[noreturn]] void failPng(PngSessionOwner& owner, const char* bracketed) {
  owner.release();
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", bracketed);
  FAIL("read_png_file : cannot load png file");
}

// Size of the image data inside the compressed stream: every row of every
// pass with its filter byte, in the file's own sample layout.
uint64_t filteredDataBytes(png_uint_32 width, png_uint_32 height, int bitDepth, int channels, bool interlaced) {
  const uint64_t pixelBits = uint64_t(bitDepth) * uint64_t(channels);
  const auto passBytes = [pixelBits](uint64_t columns, uint64_t rows) {
    return columns == 0 ? 0 : rows * (1 + (columns * pixelBits + 7) / 8);
  };
  if (!interlaced) return passBytes(width, height);
  uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) total += passBytes(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
  return total;
}

void measureImageData(PngSession* s) {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
  png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  const int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                       : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                 : 1;
  s->filteredBytes = filteredDataBytes(width, height, bitDepth, channels, interlace != PNG_INTERLACE_NONE);
}

void readInfoExpanded(PngSession* s, std::FILE* file) {
  png_init_io(s->png, file);
  png_set_sig_bytes(s->png, static_cast<int>(SIGNATURE_SIZE));
  png_read_info(s->png, s->info);
  measureImageData(s);
  // Palette, low-depth grey and tRNS become 8-bit samples (tRNS as alpha),
  // grey becomes RGB and 16-bit samples keep their high byte: every kind
  // ends as RGB or RGBA.
  png_set_expand(s->png);
  png_set_gray_to_rgb(s->png);
  png_set_strip_16(s->png);
  s->passes = png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  s->width = png_get_image_width(s->png, s->info);
  s->height = png_get_image_height(s->png, s->info);
  s->channels = png_get_channels(s->png, s->info);
  s->rowBytes = png_get_rowbytes(s->png, s->info);
}

// Bytes from the current position to the end; the largest value when the
// stream cannot tell (a pipe).
uint64_t bytesLeftIn(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return UINT64_MAX;
  const long end = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) FAIL("read_png_file : cannot seek in the png file");
  return end < here ? 0 : uint64_t(end - here);
}

// A header that promises more image data than the rest of the file could
// hold fails now, not after the block is allocated (an interlaced picture
// needs the whole block before its first row).
bool fileCanHoldImageData(const PngSession& s, std::FILE* file) {
  const uint64_t left = bytesLeftIn(file);
  return left == UINT64_MAX || s.filteredBytes / MAX_DEFLATE_EXPANSION <= left;
}

// Guarded step 1; false when libpng reported an error.
bool readHeader(PngSession* s, std::FILE* file) {
  if (setjmp(png_jmpbuf(s->png)) != 0) return false;
  readInfoExpanded(s, file);
  return true;
}

// A single pass grows the block row by row, so a file that stops early fails
// before the whole block exists; interlaced passes revisit every row.
void readRows(PngSession* s, std::vector<uint8_t>* pixels) {
  if (s->passes == 1) {
    for (png_uint_32 y = 0; y < s->height; ++y) {
      growPixelBlock(pixels, (size_t{y} + 1) * s->rowBytes, size_t{s->height} * s->rowBytes);
      png_read_row(s->png, pixels->data() + size_t{y} * s->rowBytes, nullptr);
    }
    return;
  }
  pixels->resize(size_t{s->height} * s->rowBytes);
  for (int pass = 0; pass < s->passes; ++pass)
    for (png_uint_32 y = 0; y < s->height; ++y)
      png_read_row(s->png, pixels->data() + size_t{y} * s->rowBytes, nullptr);
}

// Guarded step 2; false when libpng reported an error.
bool readImage(PngSession* s, std::vector<uint8_t>* pixels) {
  if (setjmp(png_jmpbuf(s->png)) != 0) return false;
  readRows(s, pixels);
  return true;
}

}  // namespace

DecodedPicture read_png_file(std::FILE* file) {
  PngSessionOwner owner;
  png_byte signature[SIGNATURE_SIZE];
  if (std::fread(signature, 1, SIGNATURE_SIZE, file) != SIGNATURE_SIZE ||
      png_sig_cmp(signature, 0, SIGNATURE_SIZE) != 0)
    failPng(owner, "[read_png_file] File is not recognized as a PNG file");

  PngSession& s = owner.session;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (s.png == nullptr) failPng(owner, "[read_png_file] png_create_read_struct failed");
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) failPng(owner, "[read_png_file] png_create_info_struct failed");
  // Ancillary chunks may declare any length; libpng would allocate it before
  // reading a byte. No chunk the loader needs comes near this bound.
  png_set_chunk_malloc_max(s.png, MAX_CHUNK_BYTES);
  // Text, palette-suggestion and profile chunks are never used here; skipped
  // unread, they cannot ask for memory (the limit above is only a warning).
  static const png_byte IGNORED_CHUNKS[] = "tEXt\0zTXt\0iTXt\0sPLT\0pCAL\0sCAL\0eXIf\0iCCP";
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, IGNORED_CHUNKS, 8);
#ifdef CUBEWORLD_FUZZ_BUILD
  // The fuzz build only: a mutated input rarely keeps its chunk checksums or
  // the image data's zlib checksum; with both ignored it reaches the
  // decoder instead of ending at the first check.
  png_set_crc_action(s.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif

  if (!readHeader(&s, file)) failPng(owner, "[read_png_file] Error during init_io");
  if (!imageSidesValid(s.width, s.height)) {
    owner.release();
    FAIL("read_png_file : PNG image size out of range");
  }
  CHECK(s.channels == 3 || s.channels == 4);
  CHECK(s.rowBytes == size_t{s.width} * static_cast<size_t>(s.channels));
  if (!fileCanHoldImageData(s, file)) {
    std::fflush(stdout);
    std::fprintf(stderr, "[read_png_file] The file is too short for a %ux%u picture\n", unsigned(s.width),
                 unsigned(s.height));
    failPng(owner, "[read_png_file] Error during read_image");
  }

  DecodedPicture picture;
  if (!readImage(&s, &picture.pixels)) failPng(owner, "[read_png_file] Error during read_image");
  picture.width = static_cast<int>(s.width);
  picture.height = static_cast<int>(s.height);
  picture.components = s.channels;
  return picture;
}
