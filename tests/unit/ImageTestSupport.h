/*
 * Makes small pictures in memory as PNG, JPEG or TGA bytes and feeds them to the loader through
 * real files. A test typically takes samples from patternBytes, encodes them, and passes the bytes
 * to write of ImageFileTest, which returns the path. That path goes to loadQuietly for the pixels
 * or to verboseLog for the printed line. Files that must fail are loaded inside a death test
 * instead, with fatalReport checking the error output. MalformedCase carries such a file together
 * with the texts its report must hold.
 */
#pragma once

// Shared support of the picture reader tests: fixture pictures in every
// format written by the tests themselves, a scratch folder, quiet and
// verbose loading, and a matcher for the fatal report.

#include "image/DecodedPicture.h"
#include "image/ImageLoader.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Fixture pictures, written by the tests themselves.

struct PngPicture {
  // The defaults give a 2 x 2 RGB picture of 8 bits, but rows starts empty and must be filled to
  // match the height before encoding.
  int width = 2;
  int height = 2;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;  // packed the way the file stores them
  std::vector<png_color> palette;
  // Alpha by palette index. It and transparent both go into the tRNS chunk: this one suits palette
  // pictures, the other names a single colour in grey or RGB ones.
  Bytes paletteAlpha;
  std::optional<png_color_16> transparent;
};

// libpng hands over the encoded file piece by piece. The io pointer is the Bytes object given to
// png_set_write_fn, so the pieces collect there in order.
inline void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline Bytes encodePng(const PngPicture& p) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendPngBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), p.bitDepth,
               p.colourType, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Optional chunks are set only when the picture supplies them, and before png_write_info, which
  // writes the chunks that precede the pixel data.
  if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
  if (!p.paletteAlpha.empty())
    png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()), nullptr);
  if (p.transparent) png_set_tRNS(png, info, nullptr, 0, &*p.transparent);
  png_write_info(png, info);
  // png_write_image wants mutable row pointers while p is const, so the rows are copied. It reads
  // one pointer for each of the p.height rows, so rows needs at least that many, each holding a
  // full packed row.
  std::vector<Bytes> rows = p.rows;
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  // Writing the whole picture at once lets libpng make all the Adam7 passes itself when interlaced
  // is set.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Deterministic, irregular sample values.
inline Bytes patternBytes(size_t count, unsigned seed) {
  Bytes bytes(count);
  // Unsigned arithmetic wraps, so a given seed yields the same bytes in every run.
  unsigned state = seed * 2654435761u + 12345u;
  for (uint8_t& b : bytes) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after very short
    // periods.
    b = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

// Four components make an RGBA picture and any other count is labelled RGB, so callers pass 3 or
// 4. The pixels must hold width * height * components bytes.
inline PngPicture pngFromPixels(int width, int height, int components, const Bytes& pixels) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colourType = components == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  const size_t rowBytes = static_cast<size_t>(width * components);
  // Cuts the block into rows: at 300 pixels of 4 components, row 1 is the bytes from 1200 up to
  // 2400.
  for (int y = 0; y < height; ++y)
    p.rows.emplace_back(pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                        pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
  return p;
}

inline Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, bool arithmetic = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  // The error manager must be in place before jpeg_create_compress, which may already report
  // through it.
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  // A null buffer of size 0 makes jpeg_mem_dest allocate with malloc and enlarge as needed. The
  // result belongs to this function, hence the std::free below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // Derives its settings from in_color_space, so that must be set first. The quality, arithmetic
  // coding and sampling factors follow because this call would reset them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  c.arith_code = arithmetic ? TRUE : FALSE;
  // No chroma subsampling: colours stay where they were drawn.
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // next_scanline is advanced by jpeg_write_scanlines, so the row address moves on without a
    // counter here.
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t{c.next_scanline} * size_t(width * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
  return out;
}

// Header values as plain ints, so a test can write odd combinations. The defaults mean
// uncompressed true colour, 2 x 2, 24 bits, bottom row first.
struct TgaHeader {
  int idLength = 0;
  int mapType = 0;
  int type = 2;
  int mapLength = 0;
  int mapEntryBits = 0;
  int width = 2;
  int height = 2;
  int depth = 24;
  int descriptor = 0;
};

// Puts the 18-byte header in front of rest, which must supply everything after it: ID field,
// colour map and pixels. Nothing is checked against the header, so the two may disagree on
// purpose.
inline Bytes tga(const TgaHeader& h, const Bytes& rest) {
  // Two-byte fields are stored low byte first: a width of 257 becomes 1, 1. Higher bits are
  // dropped.
  auto low = [](int v) { return static_cast<uint8_t>(v & 255); };
  auto high = [](int v) { return static_cast<uint8_t>((v >> 8) & 255); };
  const uint8_t header[18] = {low(h.idLength),  low(h.mapType), low(h.type),  0,           0, low(h.mapLength),
                              high(h.mapLength), low(h.mapEntryBits), 0, 0, 0, 0, low(h.width), high(h.width),
                              low(h.height),    high(h.height),  low(h.depth), low(h.descriptor)};
  // Sized once: growing a vector built from a short list draws a false
  // out-of-bounds warning from GCC 12 in optimised builds.
  Bytes bytes(sizeof header + rest.size());
  std::copy(std::begin(header), std::end(header), bytes.begin());
  std::copy(rest.begin(), rest.end(), bytes.begin() + sizeof header);
  return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The count must not exceed the size of bytes.
inline Bytes prefix(const Bytes& bytes, size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// ---------------------------------------------------------------------------
// The standard error of a fatal report: "ERROR : " and the expected parts,
// and nothing from a sanitizer.

class FatalReportMatcher : public ::testing::MatcherInterface<const std::string&> {
 public:
  explicit FatalReportMatcher(std::vector<std::string> parts) : parts(std::move(parts)) {
    // The parameter hides the member and has been moved from, so this-> is needed to reach the
    // stored list.
    this->parts.push_back("ERROR : ");
  }

  // The parts may stand anywhere in the text and in any order; the first one absent decides the
  // explanation.
  bool MatchAndExplain(const std::string& text, ::testing::MatchResultListener* listener) const override {
    for (const std::string& part : parts) {
      if (text.find(part) == std::string::npos) {
        *listener << "lacks \"" << part << "\"";
        return false;
      }
    }
    for (const char* alien : {"Sanitizer", "runtime error"}) {
      if (text.find(alien) != std::string::npos) {
        *listener << "holds \"" << alien << "\"";
        return false;
      }
    }
    return true;
  }

  void DescribeTo(std::ostream* os) const override {
    *os << "a fatal report holding";
    for (const std::string& part : parts) *os << " \"" << part << "\"";
  }

 private:
  std::vector<std::string> parts;
};

// The returned matcher takes ownership of the new object.
inline ::testing::Matcher<const std::string&> fatalReport(std::vector<std::string> parts) {
  return ::testing::MakeMatcher(new FatalReportMatcher(std::move(parts)));
}

// A scratch folder for the files a test writes.
class ImageFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const Bytes& bytes) const { return scratch.write(name, bytes); }

  // GoogleTest builds a new fixture for each test, so each test gets its own folder object.
  ScopedScratchFolder scratch{"images"};
};

using ImageFileDeathTest = ImageFileTest;

inline LoadedImage loadQuietly(const std::string& path) {
  ::testing::internal::CaptureStdout();
  // The capture swallows the marks that a JPEG load prints even when not verbose.
  LoadedImage image = loadImage(path, false);
  ::testing::internal::GetCapturedStdout();
  return image;
}

// Returns everything printed during the load, and also hands over the picture if image is given.
inline std::string verboseLog(const std::string& path, LoadedImage* image = nullptr) {
  ::testing::internal::CaptureStdout();
  LoadedImage loaded = loadImage(path, true);
  if (image != nullptr) *image = std::move(loaded);
  return ::testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// Malformed files: every one ends through the fatal report. Each format's
// test file holds its cases; ImageLoaderTest.cpp runs them all.

struct MalformedCase {
  const char* name;
  const char* fileName;
  Bytes bytes;
  std::vector<std::string> stderrParts;
};

// GoogleTest uses this to print the parameter; otherwise it would dump the members, file bytes
// included.
inline std::ostream& operator<<(std::ostream& os, const MalformedCase& c) { return os << c.name; }

std::vector<MalformedCase> pngMalformedCases();
std::vector<MalformedCase> jpegMalformedCases();
std::vector<MalformedCase> tgaMalformedCases();
