// The JPEG reader through loadImage: row order, grey pictures, early data
// ends, and its malformed-file cases.

#include "ImageTestSupport.h"

namespace {

// What the report of a malformed file holds.
const char* const JPEG_FAILED = "\nMessage: loadJpeg : cannot load jpeg file \n";

// Top half one colour, bottom half another.
Bytes twoBands(int width, int height, const Bytes& top, const Bytes& bottom) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    // For an odd height the extra row goes to the bottom: with 5 rows, 0 and 1 are top.
    const Bytes& colour = y < height / 2 ? top : bottom;
    for (int x = 0; x < width; ++x) pixels.insert(pixels.end(), colour.begin(), colour.end());
  }
  return pixels;
}

// Rewrites the size in the frame header and leaves the compressed data alone, so the file promises
// a size its data does not have.
Bytes withJpegSize(Bytes jpeg, int width, int height) {
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    // FF C0 starts a baseline frame header. Two length bytes and one precision byte follow, so the
    // height sits at i + 5 and the width at i + 7, high byte first: 16385 is stored as 64, 1.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no baseline frame header";
  return jpeg;
}

// Compares one pixel, whose first byte is at index at. The tolerance absorbs the loss of JPEG
// coding.
void expectNear(const LoadedImage& image, size_t at, const Bytes& colour, int tolerance) {
  for (size_t k = 0; k < colour.size(); ++k)
    EXPECT_NEAR(image.pixels[at + k], colour[k], tolerance) << "byte " << at + k;
}

TEST_F(ImageFileTest, JpegBlockStartsWithTheBottomRow) {
  const Bytes red = {255, 0, 0}, blue = {0, 0, 255};
  const LoadedImage image = loadQuietly(write("bands.jpg", encodeJpeg(16, 16, 3, twoBands(16, 16, red, blue))));
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 16);
  ASSERT_FALSE(image.isAlpha);
  expectNear(image, (2 * 16 + 8) * 3, blue, 8);   // row 2 of the block: near the bottom
  expectNear(image, (13 * 16 + 8) * 3, red, 8);   // row 13: near the top
}

TEST_F(ImageFileTest, GreyJpegComesOutAsRgbBottomRowFirst) {
  // Row 0 of the source is 40 and the last is 220. The loaded block must therefore begin with 220
  // and end, at pixel 63, with 40.
  const LoadedImage image = loadQuietly(write("grey.jpg", encodeJpeg(8, 8, 1, twoBands(8, 8, {40}, {220}))));
  ASSERT_EQ(image.pixels.size(), 8u * 8u * 3u);
  for (size_t p = 0; p < 64; ++p) {
    EXPECT_EQ(image.pixels[3 * p], image.pixels[3 * p + 1]);
    EXPECT_EQ(image.pixels[3 * p], image.pixels[3 * p + 2]);
  }
  expectNear(image, 0, {220, 220, 220}, 6);
  expectNear(image, 63 * 3, {40, 40, 40}, 6);
}

// Arithmetic-coded data may stop before the last block: the decoder goes on
// with zero bits, which is legal (unlike Huffman-coded data that ends early).
TEST_F(ImageFileTest, ArithmeticJpegWhoseDataStopsEarlyLoads) {
  Bytes uniform(64 * 64 * 3, 90);
  const Bytes jpeg = encodeJpeg(64, 64, 3, uniform, true);
  size_t scan = 0;
  // Looks for the start-of-scan marker FF DA and keeps the last match; 0 means none was found.
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i;
  ASSERT_GT(scan, 0u);
  // The segment length after the marker is big-endian and counts its own two bytes, so the coded
  // data begins at scan + 2 + length. A length of 12 puts it at scan + 14.
  const size_t scanData = scan + 2 + (size_t{jpeg[scan + 2]} << 8 | jpeg[scan + 3]);
  ASSERT_LT(scanData + 4, jpeg.size());  // the cut drops part of the data
  // Keeps two bytes of coded data and closes the file with an end marker, so the decoder meets a
  // proper end instead of the end of the file.
  const LoadedImage image = loadQuietly(write("early.jpg", prefix(jpeg, scanData + 2) + Bytes{0xFF, 0xD9}));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.pixels.size(), 64u * 64u * 3u);
}

}  // namespace

std::vector<MalformedCase> jpegMalformedCases() {
  const Bytes jpeg = encodeJpeg(16, 16, 3, patternBytes(16 * 16 * 3, 10));
  Bytes notJpeg = jpeg;
  // Turns the start marker FF D8 into FF D9 and leaves the rest intact, so only the first two
  // bytes are wrong.
  notJpeg[1] = 0xD9;
  // Two thirds of the file is meant to end inside the coded data. Cut there, the file simply runs
  // out; with endMarker added, the decoder sees an early end marker, which gives a different
  // message.
  const Bytes jpegCut = prefix(jpeg, jpeg.size() * 2 / 3);
  const Bytes endMarker = {0xFF, 0xD9};
  // Sizes of 16385 and 65500 must be refused by the range check with its own message. 16383 x
  // 16383 expects the general failure instead, since the small file cannot fill it. Where only
  // JPEG_FAILED is listed, the exact library message is left open.
  return {
      {"JpegEmpty", "e.jpg", {}, {"Empty input file", JPEG_FAILED}},
      {"JpegWrongMagic", "m.jpg", notJpeg, {"Not a JPEG file", JPEG_FAILED}},
      {"JpegStartMarkerOnly", "s.jpg", prefix(jpeg, 2), {JPEG_FAILED}},
      {"JpegCutInHeader", "h.jpg", prefix(jpeg, 40), {JPEG_FAILED}},
      {"JpegHeightZero", "z.jpg", withJpegSize(jpeg, 16, 0), {JPEG_FAILED}},
      {"JpegWidth16385", "w.jpg", withJpegSize(jpeg, 16385, 16), {"loadJpeg : JPEG image size out of range"}},
      {"JpegHeight65500", "t.jpg", withJpegSize(jpeg, 16, 65500), {"loadJpeg : JPEG image size out of range"}},
      {"JpegCutInScanData", "c.jpg", jpegCut, {"Premature end of JPEG file", JPEG_FAILED}},
      {"JpegEndMarkerInScanData", "d.jpg", jpegCut + endMarker, {"premature end of data segment", JPEG_FAILED}},
      {"JpegWithoutEndMarker", "x.jpg", prefix(jpeg, jpeg.size() - 2), {"Premature end of JPEG file", JPEG_FAILED}},
      {"JpegHugePromiseSmallFile", "g.jpg", withJpegSize(jpeg, 16383, 16383), {JPEG_FAILED}},
      {"JpegProgressiveHeaderOnly", "v.jpg",
       {0xFF, 0xD8, 0x4F, 0xFF, 0xC2, 0x00, 0x11, 0x08, 0x20, 0x00, 0x11, 0x0C, 0x03, 0x01, 0x22, 0x00,
        0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x01, 0x94, 0x60, 0x2C},
       {"Quantization table 0x01 was not defined", JPEG_FAILED}},
  };
}
