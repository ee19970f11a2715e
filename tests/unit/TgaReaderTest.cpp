// The TGA reader through loadImage: pixel depths, colour maps, run-length
// packets, and its malformed-file cases.

#include "ImageTestSupport.h"

namespace {

// What the report of a malformed file holds.
const char* const TGA_TRUNCATED = "\nMessage: readTgaFile : truncated TGA file\n";
// Expected when a side is zero or above 16384: height 16385 gets this text, while a 16384 by 16384
// file passes the size check and is reported as truncated.
const char* const TGA_SIZE = "\nMessage: readTgaFile : TGA image size out of range\n";

// Copies one row of the loaded image, row 0 being the top one. It relies on rows lying back to
// back without padding, with three bytes a pixel, or four when the image has alpha.
Bytes rowOf(const LoadedImage& image, int row) {
  const size_t rowBytes = static_cast<size_t>(image.width) * (image.isAlpha ? 4u : 3u);
  return Bytes(image.pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes),
               image.pixels.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes));
}

TEST_F(ImageFileTest, SixteenBitTgaPixelIsFiveFiveFive) {
  const LoadedImage image =
      loadQuietly(write("c.tga", tga(TgaHeader{0, 0, 2, 0, 0, 1, 1, 16, 0}, {0x1F, 0x7C})));
  // The file holds a single pixel, yet the row must hold six bytes, the same RGB pixel twice, so
  // the loaded image is two pixels wide. The bytes 0x1F, 0x7C form 0x7C1F: red 31, green 0, blue
  // 31. Each five-bit value is multiplied by 8, so full intensity becomes 248 and not 255.
  EXPECT_EQ(rowOf(image, 0), (Bytes{248, 0, 248, 248, 0, 248}));
}

TEST_F(ImageFileTest, TgaKindsAndPackets) {
  // The header values are, in order: identification length, colour-map flag, image type, map entry
  // count, bits per map entry, width, height, bits per pixel and descriptor. This one describes a
  // 2 by 2 image of 8-bit indices into three 24-bit entries.
  TgaHeader mapped24{0, 1, 1, 3, 24, 2, 2, 8, 0};
  const Bytes map24 = {3, 2, 1, 6, 5, 4, 9, 8, 7};  // entries 0..2 are (1,2,3) (4,5,6) (7,8,9)
  const Bytes rgb2x2 = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};  // top row first
  // The data follows the file's order, bottom row first and blue before red; the expected pixels
  // are top row first in RGB or RGBA order. So the stored bytes 3, 2, 1 at the start come out as
  // 1, 2, 3 at the start of the last row.
  struct Case {
    const char* name;
    TgaHeader header;
    Bytes data;
    bool isAlpha;
    Bytes expected;
  };
  // In a packet byte the high bit marks a repeated pixel and the low seven bits hold the count
  // less one. In the 4 by 2 run-length case 0x82 repeats one pixel three times, 0x01 copies two
  // pixels, which straddle the row end, and 0x85 asks for six where three are left, so the surplus
  // is dropped without an error. The top bit of a 16-bit pixel is not alpha: 0xFC00 gives plain
  // red. For colour-mapped images it is the entry size that decides on alpha, so 8-bit indices
  // into 32-bit entries give RGBA.
  const Case cases[] = {
      {"24-bit stored bottom-up comes out upright", TgaHeader{}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, false,
       rgb2x2},
      {"origin bit is not looked at", TgaHeader{0, 0, 2, 0, 0, 2, 2, 24, 0x20},
       {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, false, rgb2x2},
      {"32-bit keeps alpha", TgaHeader{0, 0, 2, 0, 0, 2, 2, 32, 8},
       {3, 2, 1, 100, 6, 5, 4, 101, 9, 8, 7, 102, 12, 11, 10, 103}, true,
       {7, 8, 9, 102, 10, 11, 12, 103, 1, 2, 3, 100, 4, 5, 6, 101}},
      {"16-bit", TgaHeader{0, 0, 2, 0, 0, 2, 2, 16, 0}, {0x1F, 0x7C, 0xE0, 0x03, 0x00, 0xFC, 0x1F, 0x00}, false,
       {248, 0, 0, 0, 0, 248, 248, 0, 248, 0, 248, 0}},
      {"15-bit", TgaHeader{0, 0, 2, 0, 0, 2, 2, 15, 0}, {0x1F, 0x7C, 0xE0, 0x03, 0x00, 0x7C, 0x1F, 0x00}, false,
       {248, 0, 0, 0, 0, 248, 248, 0, 248, 0, 248, 0}},
      {"identification field is skipped", TgaHeader{3, 0, 2, 0, 0, 2, 2, 24, 0},
       {'a', 'b', 'c', 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, false, rgb2x2},
      {"colour map before true colour is skipped", TgaHeader{0, 1, 2, 2, 24, 2, 2, 24, 0},
       {0, 0, 0, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, false, rgb2x2},
      {"grey becomes rgb", TgaHeader{0, 0, 3, 0, 0, 2, 2, 8, 0}, {10, 20, 30, 40}, false,
       {30, 30, 30, 40, 40, 40, 10, 10, 10, 20, 20, 20}},
      {"grey and alpha become rgba", TgaHeader{0, 0, 3, 0, 0, 2, 2, 16, 0}, {10, 1, 20, 2, 30, 3, 40, 4}, true,
       {30, 30, 30, 3, 40, 40, 40, 4, 10, 10, 10, 1, 20, 20, 20, 2}},
      {"colour-mapped with 24-bit entries", mapped24, map24 + Bytes{0, 1, 2, 0}, false,
       {7, 8, 9, 1, 2, 3, 1, 2, 3, 4, 5, 6}},
      {"colour-mapped with 16-bit entries", TgaHeader{0, 1, 1, 3, 16, 2, 2, 8, 0},
       {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 1, 2, 0}, false, {0, 0, 248, 248, 0, 0, 248, 0, 0, 0, 248, 0}},
      {"colour-mapped with 15-bit entries", TgaHeader{0, 1, 1, 3, 15, 2, 2, 8, 0},
       {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 1, 2, 0}, false, {0, 0, 248, 248, 0, 0, 248, 0, 0, 0, 248, 0}},
      {"colour-mapped with 32-bit entries gives rgba", TgaHeader{0, 1, 1, 2, 32, 2, 2, 8, 0},
       {3, 2, 1, 50, 6, 5, 4, 60, 0, 1, 1, 0}, true, {4, 5, 6, 60, 1, 2, 3, 50, 1, 2, 3, 50, 4, 5, 6, 60}},
      {"colour-mapped with 16-bit indices", TgaHeader{0, 1, 1, 3, 24, 2, 2, 16, 0},
       map24 + Bytes{0, 0, 1, 0, 2, 0, 0, 0}, false, {7, 8, 9, 1, 2, 3, 1, 2, 3, 4, 5, 6}},
      {"run-length true colour across rows, last packet cut short", TgaHeader{0, 0, 10, 0, 0, 4, 2, 24, 0},
       {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9, 0x85, 10, 11, 12}, false,
       {9, 8, 7, 12, 11, 10, 12, 11, 10, 12, 11, 10, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4}},
      {"run-length 32-bit", TgaHeader{0, 0, 10, 0, 0, 2, 2, 32, 0}, {0x83, 1, 2, 3, 4}, true,
       {3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}},
      {"run-length 16-bit", TgaHeader{0, 0, 10, 0, 0, 2, 2, 16, 0}, {0x01, 0x1F, 0x7C, 0xE0, 0x03, 0x81, 0, 0x7C},
       false, {248, 0, 0, 248, 0, 0, 248, 0, 248, 0, 248, 0}},
      {"run-length grey", TgaHeader{0, 0, 11, 0, 0, 2, 2, 8, 0}, {0x80, 5, 0x00, 6, 0x01, 7, 8}, false,
       {7, 7, 7, 8, 8, 8, 5, 5, 5, 6, 6, 6}},
      {"run-length grey and alpha", TgaHeader{0, 0, 11, 0, 0, 2, 2, 16, 0}, {0x83, 9, 200}, true,
       {9, 9, 9, 200, 9, 9, 9, 200, 9, 9, 9, 200, 9, 9, 9, 200}},
      {"run-length colour-mapped", TgaHeader{0, 1, 9, 3, 24, 2, 2, 8, 0}, map24 + Bytes{0x01, 0, 1, 0x81, 2},
       false, {7, 8, 9, 7, 8, 9, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, so a load has to read the disk again and not return an
    // image remembered by name.
    const LoadedImage image = loadQuietly(write("kind.tga", tga(c.header, c.data)));
    EXPECT_EQ(image.width, c.header.width);
    EXPECT_EQ(image.height, c.header.height);
    EXPECT_EQ(image.isAlpha, c.isAlpha);
    EXPECT_EQ(image.pixels, c.expected);
  }
}

}  // namespace

// Kept outside the unnamed namespace so that it has external linkage and another source file can
// call it. Each row gives a case name, a file name, the file's bytes and the texts its report must
// hold.
std::vector<MalformedCase> tgaMalformedCases() {
  // Twelve bytes are exactly the 2 by 2 pixels of three bytes, so with the 18-byte header the
  // prefix of 18 + 11 lacks just the last byte.
  const Bytes tga2x2 = tga(TgaHeader{}, patternBytes(12, 11));
  // With two map entries only the indices 0 and 1 are valid; the index 2 in the pixel data below
  // is the first one out of range.
  const TgaHeader mapped{0, 1, 1, 2, 24, 2, 2, 8, 0};
  const Bytes map2 = {1, 2, 3, 4, 5, 6};
  // Most truncated cases promise more than they hold: a map of 10 entries needs 30 bytes and gets
  // 6, and packet 0x03 needs four pixels and gets one. In TgaCutBeforePacket the packet itself is
  // whole, but 0x81 fills only two of four pixels. The 16384-sided file must fail the same way
  // although its single packet covers 128 pixels. TgaTypeZeroHoldsNoImage uses sides within the
  // limit, so the size check can't hide the report about its type.
  return {
      {"TgaEmpty", "e.tga", {}, {TGA_TRUNCATED}},
      {"TgaCutInHeader", "h.tga", prefix(tga2x2, 10), {TGA_TRUNCATED}},
      {"TgaCutInIdentification", "i.tga", tga(TgaHeader{20, 0, 2, 0, 0, 2, 2, 24, 0}, Bytes(5, 0)), {TGA_TRUNCATED}},
      {"TgaCutInColourMap", "c.tga", tga(TgaHeader{0, 1, 1, 10, 24, 2, 2, 8, 0}, Bytes(6, 0)), {TGA_TRUNCATED}},
      {"TgaCutInPixels", "p.tga", prefix(tga2x2, 18 + 11), {TGA_TRUNCATED}},
      {"TgaCutInPacket", "r.tga", tga(TgaHeader{0, 0, 10, 0, 0, 2, 2, 24, 0}, {0x03, 1, 2, 3}), {TGA_TRUNCATED}},
      {"TgaCutBeforePacket", "q.tga", tga(TgaHeader{0, 0, 10, 0, 0, 2, 2, 24, 0}, {0x81, 1, 2, 3}), {TGA_TRUNCATED}},
      {"TgaHugePromiseSmallFile", "g.tga", tga(TgaHeader{0, 0, 10, 0, 0, 16384, 16384, 32, 0}, {0xFF, 1, 2, 3, 4}),
       {TGA_TRUNCATED}},
      {"TgaWidthZero", "w.tga", tga(TgaHeader{0, 0, 2, 0, 0, 0, 2, 24, 0}, {}), {TGA_SIZE}},
      {"TgaHeight16385", "t.tga", tga(TgaHeader{0, 0, 2, 0, 0, 2, 16385, 24, 0}, {}), {TGA_SIZE}},
      {"TgaSides65535", "u.tga", tga(TgaHeader{0, 0, 2, 0, 0, 65535, 65535, 32, 0}, {}), {TGA_SIZE}},
      {"TgaTypeZeroHoldsNoImage", "0.tga", tga(TgaHeader{0, 0, 0, 0, 0, 16383, 16383, 24, 0}, {}),
       {"readTgaFile : the TGA file holds no image data"}},
      {"TgaTypeSeven", "7.tga", tga(TgaHeader{0, 0, 7, 0, 0, 2, 2, 24, 0}, Bytes(12, 0)),
       {"error: unknown TGA image type 7!\n", "readTgaFile : unknown TGA image type"}},
      {"TgaType128", "8.tga", tga(TgaHeader{0, 0, 128, 0, 0, 2, 2, 24, 0}, Bytes(12, 0)),
       {"error: unknown TGA image type 128!\n"}},
      {"TgaIndexBeyondMap", "b.tga", tga(mapped, map2 + Bytes{0, 1, 2, 0}),
       {"readTgaFile : colour-map index beyond the map"}},
      {"TgaPacketIndexBeyondMap", "k.tga", tga(TgaHeader{0, 1, 9, 2, 24, 2, 2, 8, 0}, map2 + Bytes{0x83, 255}),
       {"readTgaFile : colour-map index beyond the map"}},
      {"TgaMappedWithoutMap", "o.tga", tga(TgaHeader{0, 0, 1, 0, 0, 2, 2, 8, 0}, Bytes(4, 0)),
       {"readTgaFile : colour-mapped TGA without a colour map"}},
      {"TgaMapEntriesOf8Bits", "x.tga", tga(TgaHeader{0, 1, 1, 2, 8, 2, 2, 8, 0}, Bytes(6, 0)),
       {"readTgaFile : unsupported colour-map entry size"}},
      {"TgaIndicesOf24Bits", "y.tga", tga(TgaHeader{0, 1, 1, 2, 24, 2, 2, 24, 0}, map2 + Bytes(12, 0)),
       {"readTgaFile : unsupported colour-map index size"}},
      {"TgaTrueColourOf8Bits", "d.tga", tga(TgaHeader{0, 0, 2, 0, 0, 2, 2, 8, 0}, Bytes(4, 0)),
       {"readTgaFile : unsupported TGA pixel depth"}},
      {"TgaGreyOf24Bits", "a.tga", tga(TgaHeader{0, 0, 3, 0, 0, 2, 2, 24, 0}, Bytes(12, 0)),
       {"readTgaFile : unsupported TGA grey depth"}},
  };
}
