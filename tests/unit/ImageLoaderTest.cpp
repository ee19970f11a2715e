#include "DecodedPicture.h"
#include "Fatal.h"
#include "ImageLoader.h"
#include "ImageScaler.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Fixture pictures, written by the tests themselves.

struct PngPicture {
  int width = 2;
  int height = 2;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;  // packed the way the file stores them
  std::vector<png_color> palette;
  Bytes paletteAlpha;
  std::optional<png_color_16> transparent;
};

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

Bytes encodePng(const PngPicture& p) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendPngBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), p.bitDepth,
               p.colourType, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
  if (!p.paletteAlpha.empty())
    png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()), nullptr);
  if (p.transparent) png_set_tRNS(png, info, nullptr, 0, &*p.transparent);
  png_write_info(png, info);
  std::vector<Bytes> rows = p.rows;
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Deterministic, irregular sample values.
Bytes patternBytes(size_t count, unsigned seed) {
  Bytes bytes(count);
  unsigned state = seed * 2654435761u + 12345u;
  for (uint8_t& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

PngPicture pngFromPixels(int width, int height, int components, const Bytes& pixels) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colourType = components == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  const size_t rowBytes = static_cast<size_t>(width * components);
  for (int y = 0; y < height; ++y)
    p.rows.emplace_back(pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                        pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
  return p;
}

Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, bool arithmetic = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  c.arith_code = arithmetic ? TRUE : FALSE;
  // No chroma subsampling: colours stay where they were drawn.
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t{c.next_scanline} * size_t(width * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&c);
  return out;
}

// Top half one colour, bottom half another.
Bytes twoBands(int width, int height, const Bytes& top, const Bytes& bottom) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    const Bytes& colour = y < height / 2 ? top : bottom;
    for (int x = 0; x < width; ++x) pixels.insert(pixels.end(), colour.begin(), colour.end());
  }
  return pixels;
}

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

Bytes tga(const TgaHeader& h, const Bytes& rest) {
  auto low = [](int v) { return static_cast<uint8_t>(v & 255); };
  auto high = [](int v) { return static_cast<uint8_t>((v >> 8) & 255); };
  Bytes bytes = {low(h.idLength),  low(h.mapType), low(h.type),  0,           0, low(h.mapLength),
                 high(h.mapLength), low(h.mapEntryBits), 0, 0, 0, 0, low(h.width), high(h.width),
                 low(h.height),    high(h.height),  low(h.depth), low(h.descriptor)};
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------------------
// Byte-level surgery on valid files.

uint32_t crc32Of(const uint8_t* data, size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putBigEndian32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Offset of the first chunk of the given type (its length field).
size_t pngChunk(const Bytes& png, const char* type) {
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const uint32_t length = (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
                            (uint32_t{png[at + 2]} << 8) | png[at + 3];
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type)
      return at;
    at += 12 + length;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  return 0;
}

// Rewrites one IHDR byte range and its CRC, so only the value is wrong.
Bytes withIhdr(Bytes png, uint32_t width, uint32_t height, int bitDepth) {
  putBigEndian32(png, 16, width);
  putBigEndian32(png, 20, height);
  png[24] = static_cast<uint8_t>(bitDepth);
  putBigEndian32(png, 29, crc32Of(png.data() + 12, 17));
  return png;
}

Bytes withJpegSize(Bytes jpeg, int width, int height) {
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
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

Bytes prefix(const Bytes& bytes, size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// ---------------------------------------------------------------------------
// The standard error of a fatal report: "ERROR : " and the expected parts,
// and nothing from a sanitizer.

class FatalReportMatcher : public ::testing::MatcherInterface<const std::string&> {
 public:
  explicit FatalReportMatcher(std::vector<std::string> parts) : parts(std::move(parts)) {
    this->parts.push_back("ERROR : ");
  }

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

::testing::Matcher<const std::string&> fatalReport(std::vector<std::string> parts) {
  return ::testing::MakeMatcher(new FatalReportMatcher(std::move(parts)));
}

class ImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cubeworld-images-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  std::string write(const std::string& name, const Bytes& bytes) const {
    const std::string path = directory + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string directory;
};

using ImageFileDeathTest = ImageFileTest;

LoadedImage loadQuietly(const std::string& path) {
  ::testing::internal::CaptureStdout();
  LoadedImage image = loadImage(path, false);
  ::testing::internal::GetCapturedStdout();
  return image;
}

std::string verboseLog(const std::string& path, LoadedImage* image = nullptr) {
  ::testing::internal::CaptureStdout();
  LoadedImage loaded = loadImage(path, true);
  if (image != nullptr) *image = std::move(loaded);
  return ::testing::internal::GetCapturedStdout();
}

Bytes rowOf(const LoadedImage& image, int row) {
  const size_t rowBytes = static_cast<size_t>(image.width) * (image.isAlpha ? 4u : 3u);
  return Bytes(image.pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes),
               image.pixels.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes));
}

void expectNear(const LoadedImage& image, size_t at, const Bytes& colour, int tolerance) {
  for (size_t k = 0; k < colour.size(); ++k)
    EXPECT_NEAR(image.pixels[at + k], colour[k], tolerance) << "byte " << at + k;
}

// ---------------------------------------------------------------------------
// Format choice and sizes.

TEST(ImageFormat, ChosenByExtension) {
  const struct {
    const char* path;
    ImageFormat format;
  } cases[] = {
      {"a.jpg", ImageFormat::Jpeg},     {"a.JPG", ImageFormat::Jpeg},     {"a.jpeg", ImageFormat::Jpeg},
      {"a.JPEG", ImageFormat::Jpeg},    {"x.Jpg", ImageFormat::Unknown},  {"x.jPEG", ImageFormat::Unknown},
      {".jpg", ImageFormat::Unknown},   {".jpeg", ImageFormat::Unknown},  {"a.png", ImageFormat::Png},
      {"a.PNG", ImageFormat::Png},      {"a.Png", ImageFormat::Unknown},  {".png", ImageFormat::Unknown},
      {"a.tga", ImageFormat::Tga},      {"a.TGA", ImageFormat::Tga},      {"a.tGa", ImageFormat::Tga},
      {".tga", ImageFormat::Tga},       {"tga", ImageFormat::Unknown},    {"a.bmp", ImageFormat::Unknown},
      {"dir.png/a", ImageFormat::Unknown}, {"a.jpg.txt", ImageFormat::Unknown}, {"", ImageFormat::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(imageFormatOf(c.path), c.format) << c.path;
}

TEST(ImageFormat, PowerOfTwoSidesStartAtTwo) {
  const int cases[][2] = {{1, 2}, {2, 2}, {3, 4}, {255, 256}, {256, 256}, {257, 512}, {16384, 16384}};
  for (const auto& c : cases) EXPECT_EQ(powerOfTwoAtLeast(c[0]), c[1]) << c[0];
}

TEST_F(ImageFileTest, JpegNamesInEitherCaseLoadAsJpeg) {
  const Bytes jpeg = encodeJpeg(16, 16, 3, patternBytes(16 * 16 * 3, 1));
  for (const char* name : {"up.JPG", "low.jpeg", "a.jpg", "b.JPEG"}) {
    const std::string path = write(name, jpeg);
    EXPECT_EQ(verboseLog(path),
              "Loading image '" + path + "' ...(jpeg)chmu1\nchmu2\n... done (width=16 height=16 isAlpha=0)\n");
  }
}

TEST_F(ImageFileTest, TgaNamesInAnyCaseLoadAsTga) {
  const Bytes picture = tga(TgaHeader{}, patternBytes(12, 2));
  for (const char* name : {"a.tga", "b.TGA", "c.TgA"}) {
    const std::string path = write(name, picture);
    EXPECT_EQ(verboseLog(path), "Loading image '" + path + "' ...(tga)... done (width=2 height=2 isAlpha=0)\n");
  }
}

// The scratch directory differs when the death test runs in a fresh process,
// so the messages are matched around it.
TEST_F(ImageFileDeathTest, MixedCaseAndOtherExtensionsAreNotRecognised) {
  const Bytes jpeg = encodeJpeg(8, 8, 3, patternBytes(8 * 8 * 3, 3));
  for (const std::string name : {"x.Jpg", "x.Png", "x.jPeG", "x.bmp"}) {
    const std::string path = write(name, jpeg);
    EXPECT_EXIT(loadImage(path, false), ::testing::ExitedWithCode(1),
                fatalReport({"\nMessage: loadImage : File format not recognised/tmp/", "/" + name + "\n"}));
  }
}

TEST_F(ImageFileDeathTest, MissingFileCannotBeOpened) {
  EXPECT_EXIT(loadImage(directory + "/absent.png", false), ::testing::ExitedWithCode(1),
              fatalReport({"\nMessage: loadImage: can't open '/tmp/", "/absent.png'\n"}));
  // The file is opened before the name is looked at.
  EXPECT_EXIT(loadImage(directory + "/absent.bmp", false), ::testing::ExitedWithCode(1),
              fatalReport({"\nMessage: loadImage: can't open '/tmp/", "/absent.bmp'\n"}));
}

TEST_F(ImageFileTest, VerboseLineTellsWhenThePictureWasStretched) {
  const std::string stretched = write("name.png", encodePng(pngFromPixels(300, 200, 4, patternBytes(240000, 4))));
  EXPECT_EQ(verboseLog(stretched), "Loading image '" + stretched +
                                       "' ...(png) (image was streched) ... done (width=512 height=256 isAlpha=1)\n");
  const std::string exact = write("square.png", encodePng(pngFromPixels(256, 256, 3, patternBytes(196608, 5))));
  EXPECT_EQ(verboseLog(exact), "Loading image '" + exact + "' ...(png)... done (width=256 height=256 isAlpha=0)\n");
}

TEST_F(ImageFileTest, QuietLoadPrintsNothingButTheJpegMarks) {
  const std::string png = write("q.png", encodePng(pngFromPixels(3, 3, 3, patternBytes(27, 6))));
  ::testing::internal::CaptureStdout();
  loadImage(png, false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const std::string jpeg = write("q.jpg", encodeJpeg(3, 3, 3, patternBytes(27, 6)));
  ::testing::internal::CaptureStdout();
  loadImage(jpeg, false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "chmu1\nchmu2\n");
}

TEST_F(ImageFileTest, SidesAreStretchedToPowersOfTwo) {
  const struct {
    int width, height, newWidth, newHeight, components;
  } cases[] = {
      {256, 256, 256, 256, 3}, {257, 256, 512, 256, 3}, {1, 1, 2, 2, 3},
      {2, 3, 2, 4, 4},         {300, 200, 512, 256, 4}, {2, 2, 2, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Bytes source = patternBytes(static_cast<size_t>(c.width * c.height * c.components), 7);
    const std::string path = write("s.png", encodePng(pngFromPixels(c.width, c.height, c.components, source)));
    const LoadedImage image = loadQuietly(path);
    EXPECT_EQ(image.width, c.newWidth);
    EXPECT_EQ(image.height, c.newHeight);
    EXPECT_EQ(image.isAlpha, c.components == 4);
    Bytes expected = source;
    if (c.newWidth != c.width || c.newHeight != c.height)
      scaleImage(source.data(), c.width, c.height, c.components, c.newWidth, c.newHeight, expected);
    EXPECT_EQ(image.pixels, expected);
  }
}

TEST_F(ImageFileTest, OnePixelBecomesFourEqualPixels) {
  const LoadedImage image = loadQuietly(write("dot.png", encodePng(pngFromPixels(1, 1, 3, {12, 34, 56}))));
  EXPECT_EQ(image.pixels, (Bytes{12, 34, 56, 12, 34, 56, 12, 34, 56, 12, 34, 56}));
}

// ---------------------------------------------------------------------------
// Row order.

TEST_F(ImageFileTest, PngBlockStartsWithTheTopRow) {
  const LoadedImage image = loadQuietly(write("rows.png", encodePng(pngFromPixels(2, 2, 3, {1, 2, 3, 4, 5, 6,
                                                                                          7, 8, 9, 10, 11, 12}))));
  EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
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
  const LoadedImage image = loadQuietly(write("grey.jpg", encodeJpeg(8, 8, 1, twoBands(8, 8, {40}, {220}))));
  ASSERT_EQ(image.pixels.size(), 8u * 8u * 3u);
  for (size_t p = 0; p < 64; ++p) {
    EXPECT_EQ(image.pixels[3 * p], image.pixels[3 * p + 1]);
    EXPECT_EQ(image.pixels[3 * p], image.pixels[3 * p + 2]);
  }
  expectNear(image, 0, {220, 220, 220}, 6);
  expectNear(image, 63 * 3, {40, 40, 40}, 6);
}

// The shortest stream zlib makes for a plain picture stays within the
// bound a too-short file is measured against.
TEST_F(ImageFileTest, HighlyCompressedPngStillLoads) {
  PngPicture p;
  p.width = p.height = 2048;
  p.colourType = PNG_COLOR_TYPE_GRAY;
  p.bitDepth = 1;
  p.rows.assign(2048, Bytes(256, 0xFF));
  for (bool interlaced : {false, true}) {
    p.interlaced = interlaced;
    const Bytes png = encodePng(p);
    ASSERT_LT(png.size(), 4096u);
    const LoadedImage image = loadQuietly(write("white.png", png));
    EXPECT_EQ(image.width, 2048);
    EXPECT_EQ(image.pixels.size(), 2048u * 2048u * 3u);
    EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 255), 2048 * 2048 * 3);
  }
}

// Arithmetic-coded data may stop before the last block: the decoder goes on
// with zero bits, which is legal (unlike Huffman-coded data that ends early).
TEST_F(ImageFileTest, ArithmeticJpegWhoseDataStopsEarlyLoads) {
  Bytes uniform(64 * 64 * 3, 90);
  const Bytes jpeg = encodeJpeg(64, 64, 3, uniform, true);
  size_t scan = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i;
  ASSERT_GT(scan, 0u);
  const size_t scanData = scan + 2 + (size_t{jpeg[scan + 2]} << 8 | jpeg[scan + 3]);
  ASSERT_LT(scanData + 4, jpeg.size());  // the cut drops part of the data
  const LoadedImage image = loadQuietly(write("early.jpg", prefix(jpeg, scanData + 2) + Bytes{0xFF, 0xD9}));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.pixels.size(), 64u * 64u * 3u);
}

// The limit a tool may lower holds for every format, on the pixel count.
TEST_F(ImageFileTest, LoweredPictureLimitRefusesLargerPictures) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {write("limit.png", encodePng(pngFromPixels(16, 16, 3, patternBytes(768, 13)))), "PNG image size out of range"},
      {write("limit.jpg", encodeJpeg(16, 16, 3, patternBytes(768, 14))), "JPEG image size out of range"},
      {write("limit.tga", tga(TgaHeader{0, 0, 2, 0, 0, 16, 16, 24, 0}, patternBytes(768, 15))),
       "TGA image size out of range"},
  };
  for (const auto& [path, message] : files) {
    EXPECT_EXIT(
        {
          setMaxPicturePixels(16 * 16);
          loadQuietly(path);
          setMaxPicturePixels(16 * 16 - 1);
          loadQuietly(path);
        },
        ::testing::ExitedWithCode(1), fatalReport({message}))
        << path;
  }
}

TEST_F(ImageFileTest, MemoryStreamLoadsLikeAFile) {
  Bytes bytes = tga(TgaHeader{}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10});
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  ASSERT_NE(stream, nullptr);
  const LoadedImage image = loadImageFromFile(stream, "memory.tga", false);
  std::fclose(stream);
  EXPECT_EQ(image.pixels, (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

// ---------------------------------------------------------------------------
// Every PNG kind becomes RGB or RGBA.

png_color rgb(int r, int g, int b) {
  return png_color{static_cast<png_byte>(r), static_cast<png_byte>(g), static_cast<png_byte>(b)};
}

png_color_16 transparentValue(int grey, int r, int g, int b) {
  png_color_16 c{};
  c.gray = static_cast<png_uint_16>(grey);
  c.red = static_cast<png_uint_16>(r);
  c.green = static_cast<png_uint_16>(g);
  c.blue = static_cast<png_uint_16>(b);
  return c;
}

TEST_F(ImageFileTest, EveryPngKindBecomesThreeOrFourBytesPerPixel) {
  const std::vector<png_color> palette = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12)};
  struct Case {
    const char* name;
    int colourType;
    int bitDepth;
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes paletteAlpha;
    std::optional<png_color_16> transparent;
    bool isAlpha;
    Bytes expected;
  };
  const int GREY = PNG_COLOR_TYPE_GRAY, GREY_ALPHA = PNG_COLOR_TYPE_GRAY_ALPHA, PALETTE = PNG_COLOR_TYPE_PALETTE,
            RGB = PNG_COLOR_TYPE_RGB, RGBA = PNG_COLOR_TYPE_RGB_ALPHA;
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
  for (int i = 0; i < 16; ++i) palette.push_back(rgb(i * 16, 255 - i * 16, i * 5));
  const struct {
    const char* name;
    int colourType;
    int bitDepth;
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
    p.width = p.height = 8;
    p.colourType = kind.colourType;
    p.bitDepth = kind.bitDepth;
    for (unsigned y = 0; y < 8; ++y) p.rows.push_back(patternBytes(kind.rowBytes, 40 + y));
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
      p.palette = palette;
      p.paletteAlpha = {0, 60, 120, 180};
    }
    const LoadedImage plain = loadQuietly(write("plain.png", encodePng(p)));
    p.interlaced = true;
    const LoadedImage interlaced = loadQuietly(write("adam7.png", encodePng(p)));
    EXPECT_EQ(interlaced.isAlpha, plain.isAlpha);
    EXPECT_EQ(interlaced.pixels, plain.pixels);
    if (kind.colourType == PNG_COLOR_TYPE_RGB) {
      Bytes source;
      for (const Bytes& row : p.rows) source.insert(source.end(), row.begin(), row.end());
      EXPECT_EQ(interlaced.pixels, source);
    }
  }
}

// ---------------------------------------------------------------------------
// TGA.

TEST_F(ImageFileTest, SixteenBitTgaPixelIsFiveFiveFive) {
  const LoadedImage image =
      loadQuietly(write("c.tga", tga(TgaHeader{0, 0, 2, 0, 0, 1, 1, 16, 0}, {0x1F, 0x7C})));
  EXPECT_EQ(rowOf(image, 0), (Bytes{248, 0, 248, 248, 0, 248}));
}

TEST_F(ImageFileTest, TgaKindsAndPackets) {
  TgaHeader mapped24{0, 1, 1, 3, 24, 2, 2, 8, 0};
  const Bytes map24 = {3, 2, 1, 6, 5, 4, 9, 8, 7};  // entries 0..2 are (1,2,3) (4,5,6) (7,8,9)
  const Bytes rgb2x2 = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};  // top row first
  struct Case {
    const char* name;
    TgaHeader header;
    Bytes data;
    bool isAlpha;
    Bytes expected;
  };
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
    const LoadedImage image = loadQuietly(write("kind.tga", tga(c.header, c.data)));
    EXPECT_EQ(image.width, c.header.width);
    EXPECT_EQ(image.height, c.header.height);
    EXPECT_EQ(image.isAlpha, c.isAlpha);
    EXPECT_EQ(image.pixels, c.expected);
  }
}

// ---------------------------------------------------------------------------
// Malformed files: every one ends through the fatal report.

struct MalformedCase {
  const char* name;
  const char* fileName;
  Bytes bytes;
  std::vector<std::string> stderrParts;
};

std::ostream& operator<<(std::ostream& os, const MalformedCase& c) { return os << c.name; }

const char* const NOT_PNG = "[read_png_file] File is not recognized as a PNG file\n";
const char* const PNG_INIT = "[read_png_file] Error during init_io\n";
const char* const PNG_READ = "[read_png_file] Error during read_image\n";
const char* const JPEG_FAILED = "\nMessage: loadJpeg : cannot load jpeg file \n";
const char* const TGA_TRUNCATED = "\nMessage: readTgaFile : truncated TGA file\n";
const char* const TGA_SIZE = "\nMessage: readTgaFile : TGA image size out of range\n";

std::vector<MalformedCase> malformedCases() {
  const Bytes png = encodePng(pngFromPixels(4, 4, 3, patternBytes(48, 9)));
  const size_t idat = pngChunk(png, "IDAT");
  Bytes wrongMagic = png;
  wrongMagic[1] = 'Q';
  Bytes badCrc = png;
  badCrc[30] ^= 0x55;
  const Bytes jpeg = encodeJpeg(16, 16, 3, patternBytes(16 * 16 * 3, 10));
  Bytes notJpeg = jpeg;
  notJpeg[1] = 0xD9;
  const Bytes jpegCut = prefix(jpeg, jpeg.size() * 2 / 3);
  const Bytes endMarker = {0xFF, 0xD9};
  PngPicture adam7 = pngFromPixels(4, 4, 3, patternBytes(48, 12));
  adam7.interlaced = true;
  const Bytes interlaced = encodePng(adam7);
  const Bytes tga2x2 = tga(TgaHeader{}, patternBytes(12, 11));
  const TgaHeader mapped{0, 1, 1, 2, 24, 2, 2, 8, 0};
  const Bytes map2 = {1, 2, 3, 4, 5, 6};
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

class ImageMalformedDeathTest : public ImageFileTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(ImageMalformedDeathTest, EndsThroughTheFatalReport) {
  const MalformedCase& c = GetParam();
  const std::string path = write(c.fileName, c.bytes);
  EXPECT_EXIT(loadImage(path, false), ::testing::ExitedWithCode(1), fatalReport(c.stderrParts));
}

INSTANTIATE_TEST_SUITE_P(Files, ImageMalformedDeathTest, ::testing::ValuesIn(malformedCases()),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// A fuzz build lets the fatal report unwind instead of ending the process:
// every malformed file must then leave nothing behind (library structures,
// open files, blocks).
struct FatalUnwind {};

[[noreturn]] void throwFatalUnwind() { throw FatalUnwind{}; }

class UnwindingFatalReports {
 public:
  UnwindingFatalReports() { setFatalEndHandler(throwFatalUnwind); }
  ~UnwindingFatalReports() { setFatalEndHandler(nullptr); }
  UnwindingFatalReports(const UnwindingFatalReports&) = delete;
  UnwindingFatalReports& operator=(const UnwindingFatalReports&) = delete;
};

TEST_F(ImageFileTest, MalformedFilesUnwindCleanlyWhenTheReportReturnsControl) {
  const UnwindingFatalReports unwinding;
  for (const MalformedCase& c : malformedCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.fileName, c.bytes);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    bool unwound = false;
    try {
      loadImage(path, false);
    } catch (const FatalUnwind&) {
      unwound = true;
    }
    ::testing::internal::GetCapturedStdout();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(unwound);
    EXPECT_NE(errors.find("ERROR : "), std::string::npos);
  }
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
