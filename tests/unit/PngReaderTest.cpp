// The PNG reader through loadImage: row order, every colour type and bit
// depth, interlacing, and its malformed-file cases.

#include "ImageTestSupport.h"

#include <algorithm>

namespace {

// What the report of a malformed file holds.
const char* const NOT_PNG = "[read_png_file] File is not recognized as a PNG file\n";
// Expected when reading fails before any row is decoded, which covers a cut or corrupt header and
// also a file with no IDAT chunk. PNG_READ is for image data that runs out later.
const char* const PNG_INIT = "[read_png_file] Error during init_io\n";
const char* const PNG_READ = "[read_png_file] Error during read_image\n";

// ---------------------------------------------------------------------------
// Byte-level surgery on valid files.

uint32_t crc32Of(const uint8_t* data, size_t length) {
  // Bitwise CRC-32 as PNG chunks use it: the register starts as all ones, bits go in lowest first,
  // and the result is inverted at the end.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only when a 1 is shifted out, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putBigEndian32(Bytes& bytes, size_t at, uint32_t value) {
  // The highest byte goes first: 16385 is 0x4001 and is stored as 00 00 40 01. The four bytes must
  // already exist, since nothing is resized.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Offset of the first chunk of the given type (its length field).
size_t pngChunk(const Bytes& png, const char* type) {
  // Chunks start right after the 8-byte signature.
  size_t at = 8;
  // Both the 4-byte length and the 4-byte type must lie inside the file before they are read.
  while (at + 8 <= png.size()) {
    const uint32_t length = (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
                            (uint32_t{png[at + 2]} << 8) | png[at + 3];
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type)
      return at;
    // The length field counts the data only; the other 12 bytes are the length, type and CRC
    // fields, 4 each.
    at += 12 + length;
  }
  // ASSERT macros need a void function, so the failure is recorded here and 0 is returned.
  ADD_FAILURE() << "no " << type << " chunk";
  return 0;
}

// Rewrites one IHDR byte range and its CRC, so only the value is wrong.
Bytes withIhdr(Bytes png, uint32_t width, uint32_t height, int bitDepth) {
  // IHDR comes first, with its length at offset 8, type at 12 and data from 16: width, height at
  // 20, bit depth at 24. The copy taken by value keeps the caller's file intact.
  putBigEndian32(png, 16, width);
  putBigEndian32(png, 20, height);
  png[24] = static_cast<uint8_t>(bitDepth);
  // Has to come after the edits above. The CRC covers the 4 type bytes and 13 data bytes, 17 from
  // offset 12, and is stored behind them at 29.
  putBigEndian32(png, 29, crc32Of(png.data() + 12, 17));
  return png;
}

png_color rgb(int r, int g, int b) {
  return png_color{static_cast<png_byte>(r), static_cast<png_byte>(g), static_cast<png_byte>(b)};
}

png_color_16 transparentValue(int grey, int r, int g, int b) {
  // Zeroed first, so the palette index field, which is not set below, has a defined value. Callers
  // fill in either the grey or the three colours and pass 0 for the rest.
  png_color_16 c{};
  c.gray = static_cast<png_uint_16>(grey);
  c.red = static_cast<png_uint_16>(r);
  c.green = static_cast<png_uint_16>(g);
  c.blue = static_cast<png_uint_16>(b);
  return c;
}

TEST_F(ImageFileTest, PngBlockStartsWithTheTopRow) {
  // All twelve bytes differ, so a block stored bottom row first would begin with 7 and fail.
  const LoadedImage image = loadQuietly(write("rows.png", encodePng(pngFromPixels(2, 2, 3, {1, 2, 3, 4, 5, 6,
                                                                                          7, 8, 9, 10, 11, 12}))));
  EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// The shortest stream zlib makes for a plain picture stays within the
// bound a too-short file is measured against.
TEST_F(ImageFileTest, HighlyCompressedPngStillLoads) {
  PngPicture p;
  p.width = p.height = 2048;
  p.colourType = PNG_COLOR_TYPE_GRAY;
  p.bitDepth = 1;
  // At 1 bit per pixel a row of 2048 takes 256 bytes, and 0xFF is eight white pixels. That is
  // 524,288 bytes of rows.
  p.rows.assign(2048, Bytes(256, 0xFF));
  for (bool interlaced : {false, true}) {
    p.interlaced = interlaced;
    const Bytes png = encodePng(p);
    // Guards the premise of the test: the file must be over 128 times smaller than its rows, or
    // the length check would not be put to the proof.
    ASSERT_LT(png.size(), 4096u);
    const LoadedImage image = loadQuietly(write("white.png", png));
    EXPECT_EQ(image.width, 2048);
    EXPECT_EQ(image.pixels.size(), 2048u * 2048u * 3u);
    EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 255), 2048 * 2048 * 3);
  }
}

// Every PNG kind becomes RGB or RGBA.

TEST_F(ImageFileTest, EveryPngKindBecomesThreeOrFourBytesPerPixel) {
  const std::vector<png_color> palette = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12)};
  struct Case {
    const char* name;
    int colourType;
    int bitDepth;
    // Packed PNG rows, top first, as the encoder takes them. Below 8 bits the leftmost pixel sits
    // in the highest bits.
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    // May be shorter than the palette; entries without a value are opaque. {0, 128} with four
    // colours yields alphas 0, 128, 255, 255.
    Bytes paletteAlpha;
    // Pixels equal to this value get alpha 0 and the others 255, so a picture without an alpha
    // channel still loads as RGBA.
    std::optional<png_color_16> transparent;
    bool isAlpha;
    Bytes expected;
  };
  const int GREY = PNG_COLOR_TYPE_GRAY, GREY_ALPHA = PNG_COLOR_TYPE_GRAY_ALPHA, PALETTE = PNG_COLOR_TYPE_PALETTE,
            RGB = PNG_COLOR_TYPE_RGB, RGBA = PNG_COLOR_TYPE_RGB_ALPHA;
  // Small grey samples are stretched to the full range: 0xD0 at 2 bits holds 3 and 1, giving 255
  // and 85. Palette indices are not stretched: 0xE0 holds 3 and 2 and picks those entries. 16-bit
  // samples keep their high byte without rounding, so 0x00FF becomes 0 and 0x01FF becomes 1.
  const Case cases[] = {
      {"grey 1-bit", GREY, 1, {{0x80}, {0x40}}, {}, {}, {}, false,
       {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}},
      {"grey 2-bit", GREY, 2, {{0xD0}, {0x20}}, {}, {}, {}, false,
       {255, 255, 255, 85, 85, 85, 0, 0, 0, 170, 170, 170}},
      {"grey 4-bit", GREY, 4, {{0xF1}, {0x80}}, {}, {}, {}, false,
       {255, 255, 255, 17, 17, 17, 136, 136, 136, 0, 0, 0}},
      {"grey 8-bit", GREY, 8, {{10, 200}, {0, 255}}, {}, {}, {}, false,
       {10, 10, 10, 200, 200, 200, 0, 0, 0, 255, 255, 255}},
      {"grey 16-bit", GREY, 16, {{0x12, 0x34, 0xFF, 0x00}, {0x00, 0xFF, 0x80, 0x80}}, {}, {}, {}, false,
       {0x12, 0x12, 0x12, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80}},
      {"grey with transparent value", GREY, 8, {{10, 200}, {200, 255}}, {}, {}, transparentValue(200, 0, 0, 0), true,
       {10, 10, 10, 255, 200, 200, 200, 0, 200, 200, 200, 0, 255, 255, 255, 255}},
      {"grey and alpha 8-bit", GREY_ALPHA, 8, {{10, 20, 30, 40}, {50, 60, 70, 80}}, {}, {}, {}, true,
       {10, 10, 10, 20, 30, 30, 30, 40, 50, 50, 50, 60, 70, 70, 70, 80}},
      {"grey and alpha 16-bit", GREY_ALPHA, 16,
       {{0x10, 1, 0x20, 2, 0x30, 3, 0x40, 4}, {0x50, 5, 0x60, 6, 0x70, 7, 0x80, 8}}, {}, {}, {}, true,
       {0x10, 0x10, 0x10, 0x20, 0x30, 0x30, 0x30, 0x40, 0x50, 0x50, 0x50, 0x60, 0x70, 0x70, 0x70, 0x80}},
      {"palette 1-bit", PALETTE, 1, {{0x80}, {0x40}}, {rgb(1, 2, 3), rgb(4, 5, 6)}, {}, {}, false,
       {4, 5, 6, 1, 2, 3, 1, 2, 3, 4, 5, 6}},
      {"palette 2-bit", PALETTE, 2, {{0xE0}, {0x10}}, palette, {}, {}, false,
       {10, 11, 12, 7, 8, 9, 1, 2, 3, 4, 5, 6}},
      {"palette 4-bit", PALETTE, 4, {{0x21}, {0x03}}, palette, {}, {}, false,
       {7, 8, 9, 4, 5, 6, 1, 2, 3, 10, 11, 12}},
      {"palette 8-bit", PALETTE, 8, {{0, 1}, {2, 3}}, palette, {}, {}, false,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"palette with alpha", PALETTE, 8, {{0, 1}, {2, 3}}, palette, {0, 128}, {}, true,
       {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 255}},
      {"rgb 8-bit", RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {}, {}, {}, false,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"rgb with transparent colour", RGB, 8, {{1, 2, 3, 4, 5, 6}, {4, 5, 6, 10, 11, 12}}, {}, {},
       transparentValue(0, 4, 5, 6), true, {1, 2, 3, 255, 4, 5, 6, 0, 4, 5, 6, 0, 10, 11, 12, 255}},
      {"rgb 16-bit", RGB, 16,
       {{1, 0xFF, 2, 0xFE, 3, 0xFD, 4, 0, 5, 0, 6, 0}, {7, 1, 8, 1, 9, 1, 10, 0x80, 11, 0x80, 12, 0x80}}, {}, {}, {},
       false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"rgba 8-bit", RGBA, 8, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}, {}, {}, {}, true,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"rgba 16-bit", RGBA, 16,
       {{1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9, 7, 9, 8, 9}, {9, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0}},
       {}, {}, {}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size is left at its default, which the checks below expect to be 2 by 2.
    PngPicture p;
    p.colourType = c.colourType;
    p.bitDepth = c.bitDepth;
    p.rows = c.rows;
    p.palette = c.palette;
    p.paletteAlpha = c.paletteAlpha;
    p.transparent = c.transparent;
    const LoadedImage image = loadQuietly(write("kind.png", encodePng(p)));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.isAlpha, c.isAlpha);
    EXPECT_EQ(image.pixels, c.expected);
  }
}

TEST_F(ImageFileTest, InterlacedPngLoadsLikeTheProgressiveOne) {
  std::vector<png_color> palette;
  // Sixteen entries, so whatever index a 4-bit pattern holds has a colour of its own.
  for (int i = 0; i < 16; ++i) palette.push_back(rgb(i * 16, 255 - i * 16, i * 5));
  const struct {
    const char* name;
    int colourType;
    int bitDepth;
    // Bytes for 8 pixels: 2-bit grey needs 16 bits, hence 2, and 16-bit RGBA needs 8 bytes a
    // pixel, hence 64.
    size_t rowBytes;
  } kinds[] = {
      {"rgb 8-bit", PNG_COLOR_TYPE_RGB, 8, 8 * 3},
      {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, 8 * 8},
      {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, 2},
      {"palette 4-bit with alpha", PNG_COLOR_TYPE_PALETTE, 4, 4},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    PngPicture p;
    // Adam7 works in 8x8 blocks, so at this size each of its seven passes holds at least one
    // pixel.
    p.width = p.height = 8;
    p.colourType = kind.colourType;
    p.bitDepth = kind.bitDepth;
    for (unsigned y = 0; y < 8; ++y) p.rows.push_back(patternBytes(kind.rowBytes, 40 + y));
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
      p.palette = palette;
      p.paletteAlpha = {0, 60, 120, 180};
    }
    const LoadedImage plain = loadQuietly(write("plain.png", encodePng(p)));
    // Only the flag changes; the rows stay the same, so any difference in the result comes from
    // the interlacing.
    p.interlaced = true;
    const LoadedImage interlaced = loadQuietly(write("adam7.png", encodePng(p)));
    EXPECT_EQ(interlaced.isAlpha, plain.isAlpha);
    EXPECT_EQ(interlaced.pixels, plain.pixels);
    // Comparing the two loads would miss an error common to both. 8-bit RGB needs no conversion,
    // so its pixels can also be held against the source rows.
    if (kind.colourType == PNG_COLOR_TYPE_RGB) {
      Bytes source;
      for (const Bytes& row : p.rows) source.insert(source.end(), row.begin(), row.end());
      EXPECT_EQ(interlaced.pixels, source);
    }
  }
}

}  // namespace

std::vector<MalformedCase> pngMalformedCases() {
  const Bytes png = encodePng(pngFromPixels(4, 4, 3, patternBytes(48, 9)));
  const size_t idat = pngChunk(png, "IDAT");
  Bytes wrongMagic = png;
  // Byte 1 is the 'P' of the signature.
  wrongMagic[1] = 'Q';
  Bytes badCrc = png;
  // Offset 30 lies within the IHDR checksum at 29 to 32, so the header values stay valid and only
  // the CRC is wrong.
  badCrc[30] ^= 0x55;
  PngPicture adam7 = pngFromPixels(4, 4, 3, patternBytes(48, 12));
  adam7.interlaced = true;
  const Bytes interlaced = encodePng(adam7);
  // Each entry gives a case name, a file name, the file's bytes and the expected report texts.
  // Cutting at 20 leaves the header's width but not its height; cutting at the IDAT offset plus 12
  // leaves 4 data bytes. The last 12 bytes of a file are its empty IEND chunk, so PngNoImageData
  // drops just the image data. A side of 16383 passes the range check that refuses 16385, so those
  // cases reach the length check, and both of its texts are expected.
  return {
      {"PngEmpty", "e.png", {}, {NOT_PNG}},
      {"PngWrongMagic", "m.png", wrongMagic, {NOT_PNG}},
      {"PngSignatureOnly", "s.png", prefix(png, 8), {PNG_INIT}},
      {"PngCutInHeader", "h.png", prefix(png, 20), {PNG_INIT}},
      {"PngHeaderCrc", "c.png", badCrc, {PNG_INIT}},
      {"PngWidthZero", "z.png", withIhdr(png, 0, 4, 8), {PNG_INIT}},
      {"PngBadBitDepth", "d.png", withIhdr(png, 4, 4, 3), {PNG_INIT}},
      {"PngCutInImageData", "i.png", prefix(png, idat + 8 + 4), {PNG_READ}},
      {"PngNoImageData", "n.png", prefix(png, idat) + Bytes(png.end() - 12, png.end()), {PNG_INIT}},
      {"PngWidth16385", "w.png", withIhdr(png, 16385, 4, 8), {"read_png_file : PNG image size out of range"}},
      {"PngHeight16385", "t.png", withIhdr(png, 4, 16385, 8), {"read_png_file : PNG image size out of range"}},
      {"PngHugeBoth", "u.png", withIhdr(png, 0x7FFFFFFF, 0x7FFFFFFF, 8), {PNG_INIT}},
      {"PngHugePromiseSmallFile", "p.png", withIhdr(png, 16383, 16383, 8),
       {"[read_png_file] The file is too short for a 16383x16383 picture", PNG_READ}},
      {"PngInterlacedHugePromiseSmallFile", "a.png", withIhdr(interlaced, 16383, 16383, 8),
       {"[read_png_file] The file is too short for a 16383x16383 picture", PNG_READ}},
      {"PngInterlacedCutInImageData", "b.png", prefix(interlaced, pngChunk(interlaced, "IDAT") + 8 + 4), {PNG_READ}},
  };
}
