/*
 * Decodes a TGA held in memory into RGB or RGBA pixels, keeping the rows in file order.
 * readTgaFile gathers the stream and decodeTga walks it through one TgaInput whose position only
 * moves forward, so header, id field, colour map and pixels must be consumed in that order.
 * formatFor turns the header's type and depth into a TgaFormat, and readColourMap completes it for
 * colour-mapped pictures. Raw and run-length decoding then both convert pixels through writePixel.
 */
#include "image/TgaReader.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t HEADER_SIZE = 18;
// Most pixels one packet can describe: a 7-bit count plus one.
constexpr size_t MAX_RUN = 128;

enum class TgaKind { NoImage, ColourMapped, TrueColour, Grey };

// How one file pixel becomes one output pixel.
struct TgaFormat {
  TgaKind kind = TgaKind::NoImage;
  bool runLength = false;
  // For colour-mapped pictures this is the size of an index, not of a colour.
  size_t fileBytes = 0;  // bytes per pixel in the file
  // Stays 0 for colour-mapped pictures until readColourMap has seen the entry size.
  int components = 0;    // bytes per pixel in the output
  std::vector<uint8_t> colourMap;  // entries already as output pixels
  // Upper bound for the indices that writePixel looks up.
  size_t mapEntries = 0;
};

// Bounds-checked walk over the file bytes; running out is fatal.
struct TgaInput {
  // Held by reference: the vector must outlive the walk and must not be resized meanwhile, since
  // take hands out pointers into it.
  const std::vector<uint8_t>& bytes;
  size_t position;

  // Cannot wrap, because take never moves position past the end.
  size_t remaining() const { return bytes.size() - position; }

  const uint8_t* take(size_t count) {
    // Comparing with what is left, instead of adding count to position, avoids overflow for a
    // large count.
    if (count > remaining()) FAIL("readTgaFile : truncated TGA file");
    const uint8_t* at = bytes.data() + position;
    position += count;
    return at;
  }
};

unsigned littleEndian16(const uint8_t* at) { return unsigned(at[0]) | (unsigned(at[1]) << 8); }

// 5-5-5 colour in a little-endian 16-bit value; the top bit is ignored.
void writeRgb555(const uint8_t* at, uint8_t* out) {
  const unsigned v = littleEndian16(at);
  // Multiplying by 8 maps 0..31 to 0..248, so full white 0x7FFF comes out as 248, 248, 248.
  out[0] = static_cast<uint8_t>(((v >> 10) & 31) * 8);
  out[1] = static_cast<uint8_t>(((v >> 5) & 31) * 8);
  out[2] = static_cast<uint8_t>((v & 31) * 8);
}

// A true-colour value of 2, 3 or 4 bytes (B, G, R[, A] in the file).
void writeTrueColour(const uint8_t* at, size_t fileBytes, uint8_t* out) {
  // Depths 15 and 16 both arrive here as two bytes and give three output bytes; only four file
  // bytes produce an alpha.
  if (fileBytes == 2) {
    writeRgb555(at, out);
    return;
  }
  out[0] = at[2];
  out[1] = at[1];
  out[2] = at[0];
  if (fileBytes == 4) out[3] = at[3];
}

void writePixel(const TgaFormat& format, const uint8_t* at, uint8_t* out) {
  const size_t c = static_cast<size_t>(format.components);
  switch (format.kind) {
    case TgaKind::ColourMapped: {
      // One-byte and two-byte indices are both supported; the index comes from the file, so it is
      // checked before the copy for each converted pixel.
      const size_t index = format.fileBytes == 1 ? at[0] : littleEndian16(at);
      if (index >= format.mapEntries) FAIL("readTgaFile : colour-map index beyond the map");
      std::memcpy(out, format.colourMap.data() + index * c, c);
      break;
    }
    case TgaKind::TrueColour:
      writeTrueColour(at, format.fileBytes, out);
      break;
    case TgaKind::Grey:
      out[0] = out[1] = out[2] = at[0];
      if (format.fileBytes == 2) out[3] = at[1];
      break;
    case TgaKind::NoImage:
      break;
  }
}

[[noreturn]] void unknownType(int type) {
  // Flushing first keeps progress text already printed ahead of the error line when both streams
  // share a terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "error: unknown TGA image type %i!\n", type);
  FAIL("readTgaFile : unknown TGA image type");
}

TgaFormat formatFor(int type, int depth) {
  TgaFormat format;
  // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3. Other values from 9 up also set the
  // flag but end in the default case.
  format.runLength = type >= 9;
  switch (type) {
    case 0:
      // A header alone could otherwise ask for a 16384 x 16384 block.
      FAIL("readTgaFile : the TGA file holds no image data");
    case 1:
    case 9:
      format.kind = TgaKind::ColourMapped;
      if (depth != 8 && depth != 16) FAIL("readTgaFile : unsupported colour-map index size");
      format.fileBytes = static_cast<size_t>(depth / 8);
      return format;  // components come with the colour map
    case 2:
    case 10:
      format.kind = TgaKind::TrueColour;
      if (depth != 15 && depth != 16 && depth != 24 && depth != 32)
        FAIL("readTgaFile : unsupported TGA pixel depth");
      // Rounds up to whole bytes: 15 gives 22 / 8 = 2, 24 gives 31 / 8 = 3.
      format.fileBytes = static_cast<size_t>((depth + 7) / 8);
      // Only 32-bit pixels keep an alpha; the spare bit of a 16-bit pixel is dropped.
      format.components = depth > 24 ? 4 : 3;
      return format;
    case 3:
    case 11:
      format.kind = TgaKind::Grey;
      if (depth != 8 && depth != 16) FAIL("readTgaFile : unsupported TGA grey depth");
      format.fileBytes = static_cast<size_t>(depth / 8);
      format.components = depth == 8 ? 3 : 4;  // grey becomes RGB, grey with alpha RGBA
      return format;
    default:
      unknownType(type);
  }
}

// Reads (or, for pictures that do not use it, skips) the colour map.
void readColourMap(TgaInput& input, int mapType, size_t entries, int entryBits, TgaFormat& format) {
  const bool used = format.kind == TgaKind::ColourMapped;
  if (mapType == 0) {
    if (used) FAIL("readTgaFile : colour-mapped TGA without a colour map");
    return;
  }
  const size_t entryBytes = static_cast<size_t>((entryBits + 7) / 8);
  // The map is taken even when the picture doesn't use it, so that the position lands on the pixel
  // data.
  const uint8_t* map = input.take(entries * entryBytes);
  if (!used) return;
  // Checked only for maps in use: an unused map with another entry size is simply skipped.
  if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
    FAIL("readTgaFile : unsupported colour-map entry size");
  format.components = entryBits == 32 ? 4 : 3;
  const size_t c = static_cast<size_t>(format.components);
  format.mapEntries = entries;
  format.colourMap.resize(entries * c);
  // Entries are converted once here, which leaves a plain copy for each pixel later.
  for (size_t i = 0; i < entries; ++i)
    writeTrueColour(map + i * entryBytes, entryBytes, format.colourMap.data() + i * c);
}

void decodeRaw(TgaInput& input, const TgaFormat& format, size_t pixelCount, uint8_t* out) {
  const size_t c = static_cast<size_t>(format.components);
  // A single take covers all the pixels, so the loop needs no bounds check of its own.
  const uint8_t* at = input.take(pixelCount * format.fileBytes);
  for (size_t i = 0; i < pixelCount; ++i) writePixel(format, at + i * format.fileBytes, out + i * c);
}

// Run-length packets; a packet reaching past the last pixel is cut short.
void decodeRunLength(TgaInput& input, const TgaFormat& format, size_t pixelCount, uint8_t* out) {
  const size_t c = static_cast<size_t>(format.components);
  size_t done = 0;
  while (done < pixelCount) {
    // The top bit selects the packet kind, the rest is the count minus one. 0x83 repeats one
    // stored pixel 4 times; 0x03 is followed by 4 separate pixels.
    const uint8_t header = *input.take(1);
    // The result is at least 1, so the loop always advances. The limit counts pixels of the whole
    // picture, so a packet may run across row ends.
    const size_t count = std::min<size_t>((header & 127u) + 1, pixelCount - done);
    uint8_t* dst = out + done * c;
    if ((header & 128u) != 0) {
      // The pixel is converted once and its output bytes are then copied, which saves repeated map
      // lookups.
      writePixel(format, input.take(format.fileBytes), dst);
      for (size_t i = 1; i < count; ++i) std::memcpy(dst + i * c, dst, c);
    } else {
      for (size_t i = 0; i < count; ++i) writePixel(format, input.take(format.fileBytes), dst + i * c);
    }
    done += count;
  }
}

// Fewest file bytes that can describe the pixels: lets a header that
// promises more than the file holds fail before the block is allocated.
size_t minimumDataBytes(const TgaFormat& format, size_t pixelCount) {
  if (!format.runLength) return pixelCount * format.fileBytes;
  // Best case is full packets of one repeated pixel. 300 pixels of 3 bytes need (300 + 127) / 128
  // = 3 packets of 4 bytes, so at least 12 bytes.
  return (pixelCount + MAX_RUN - 1) / MAX_RUN * (1 + format.fileBytes);
}

}  // namespace

DecodedPicture decodeTga(const std::vector<uint8_t>& bytes) {
  TgaInput input{bytes, 0};
  const uint8_t* header = input.take(HEADER_SIZE);
  const size_t idLength = header[0];
  const int mapType = header[1];
  const int type = header[2];
  const size_t mapEntries = littleEndian16(header + 5);
  const int mapEntryBits = header[7];
  const int width = static_cast<int>(littleEndian16(header + 12));
  const int height = static_cast<int>(littleEndian16(header + 14));
  const int depth = header[16];

  TgaFormat format = formatFor(type, depth);
  // Must precede the pixel count and the allocation, both of which rely on sides within range.
  if (!imageSidesValid(width, height)) FAIL("readTgaFile : TGA image size out of range");
  input.take(idLength);
  readColourMap(input, mapType, mapEntries, mapEntryBits, format);

  const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Compared only after the id field and colour map are consumed, so what remains is what the
  // pixels can use. Run-length data that passes can still run out later, in take.
  if (format.kind != TgaKind::NoImage && minimumDataBytes(format, pixelCount) > input.remaining())
    FAIL("readTgaFile : truncated TGA file");

  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.components = format.components;
  // components is final only after readColourMap, so the block cannot be sized earlier.
  picture.pixels.assign(pixelCount * static_cast<size_t>(format.components), 0);
  if (format.kind == TgaKind::NoImage) return picture;
  if (format.runLength)
    decodeRunLength(input, format, pixelCount, picture.pixels.data());
  else
    decodeRaw(input, format, pixelCount, picture.pixels.data());
  return picture;
}

// Reads from the stream's current position to its end without seeking, so the total size need not
// be known. An empty stream fails in decodeTga when the header is taken.
DecodedPicture readTgaFile(std::FILE* file) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread returns 0 both at the end and on an error; without this test a failed read would pass
  // for a short file.
  if (std::ferror(file)) FAIL("readTgaFile : cannot read TGA file");
  return decodeTga(bytes);
}
