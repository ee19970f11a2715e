/*
 * Loads a picture file into a block of RGB or RGBA bytes whose sides are powers of two. The
 * extension picks a reader, the reader fills a DecodedPicture, and finishPicture checks it and
 * stretches it if needed. Failures leave through the fatal report; imageLoadFailure runs the same
 * load under a handler that throws the report, and returns its text.
 */
#include "image/ImageLoader.h"

#include "core/Fatal.h"
#include "core/RegularFile.h"
#include "image/DecodedPicture.h"
#include "image/ImageScaler.h"
#include "image/JpegReader.h"
#include "image/PngReader.h"
#include "image/TgaReader.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

namespace {

bool endsWith(const std::string& path, const std::string& suffix) {
  // The length test comes first because the unsigned subtraction would wrap for a path shorter
  // than the suffix.
  return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The extension in all small or all capital letters, after at least one
// more character.
bool hasExtension(const std::string& path, const std::string& lower, const std::string& upper) {
  if (path.size() < lower.size() + 1) return false;
  return endsWith(path, lower) || endsWith(path, upper);
}

std::string upperCase(std::string text) {
  // toupper takes only unsigned char values or EOF, so a negative char must be converted first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Swaps the outer rows and moves inward: height 5 swaps 0 with 4 and 1 with 3, and row 2 stays.
// The height must be at least 1, or bottom would wrap.
void reverseRows(std::vector<uint8_t>& pixels, size_t rowBytes, int height) {
  for (size_t top = 0, bottom = static_cast<size_t>(height) - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
}

// TGA rows are stored bottom-up by default; the block starts with the top.
DecodedPicture readTgaTopDown(std::FILE* file) {
  DecodedPicture picture = readTgaFile(file);
  reverseRows(picture.pixels, size_t(picture.width) * size_t(picture.components), picture.height);
  return picture;
}

DecodedPicture readPicture(std::FILE* file, const std::string& path, bool verbose) {
  const ImageFormat format = imageFormatOf(path);
  // Indexed by the enum's value, so the order must follow ImageFormat; Unknown has no entry and is
  // kept out by the test below.
  static const char* const TAGS[] = {"(jpeg)", "(png)", "(tga)"};
  if (verbose && format != ImageFormat::Unknown) std::cout << TAGS[static_cast<int>(format)] << std::flush;
  switch (format) {
    case ImageFormat::Jpeg: return loadJpeg(file);
    case ImageFormat::Png: return read_png_file(file);
    case ImageFormat::Tga: return readTgaTopDown(file);
    case ImageFormat::Unknown: break;
  }
  FAIL(("loadImage : File format not recognised" + path).c_str());
}

// Checks the reader's block, stretches it to power-of-two sides and logs.
LoadedImage finishPicture(DecodedPicture picture, bool verbose) {
  CHECK(imageSidesValid(picture.width, picture.height));
  CHECK(picture.components == 3 || picture.components == 4);
  const size_t components = static_cast<size_t>(picture.components);
  // scaleImage gets a bare pointer without a length, so the block must match its sides exactly:
  // 100 x 50 with 3 components takes 15000 bytes.
  CHECK(picture.pixels.size() == size_t(picture.width) * size_t(picture.height) * components);

  LoadedImage image;
  image.isAlpha = picture.components == 4;
  image.width = powerOfTwoAtLeast(picture.width);
  image.height = powerOfTwoAtLeast(picture.height);
  // 100 x 50 becomes 128 x 64 through the scaler, while 256 x 64 keeps its size and its block is
  // moved, not copied.
  const bool stretched = image.width != picture.width || image.height != picture.height;
  if (stretched) {
    scaleImage(picture.pixels.data(), picture.width, picture.height, picture.components, image.width, image.height,
               image.pixels);
  } else {
    image.pixels = std::move(picture.pixels);
  }
  if (verbose) {
    if (stretched) std::cout << " (image was streched) ";
    std::cout << "... done (width=" << image.width << " height=" << image.height
              << " isAlpha=" << (image.isAlpha ? 1 : 0) << ")" << std::endl;
  }
  return image;
}

// A report taken over while a picture is tried.
struct RefusedPicture {
  std::string report;
};

[[noreturn]] void refusePicture(const std::string& report) { throw RefusedPicture{report}; }

// The text after `label` up to the end of its line; empty without it.
std::string reportField(const std::string& report, const std::string& label) {
  const size_t start = report.find(label);
  if (start == std::string::npos) return "";
  const size_t from = start + label.size();
  // Without a closing newline find returns npos, and the count is still large enough for substr to
  // run to the end of the text.
  return report.substr(from, report.find('\n', from) - from);
}

}  // namespace

std::string imageLoadFailure(const std::string& path) {
  const FatalDeferHandler previous = setThreadFatalDeferHandler(refusePicture);
  std::string reason;
  try {
    loadImage(path, false);
  } catch (const RefusedPicture& refused) {
    // The newline in each label ties the match to the start of a line, so the same word inside a
    // message is not taken for the field.
    reason = reportField(refused.report, "\nMessage: ");
    if (reason.empty()) reason = reportField(refused.report, "\nCondition: ");
  } catch (...) {
    // Other exceptions pass on to the caller, but the earlier handler must be back first, or a
    // later failure would still throw RefusedPicture with no catch for it here.
    setThreadFatalDeferHandler(previous);
    throw;
  }
  setThreadFatalDeferHandler(previous);
  return reason;
}

ImageFormat imageFormatOf(const std::string& path) {
  if (hasExtension(path, ".jpg", ".JPG") || hasExtension(path, ".jpeg", ".JPEG")) return ImageFormat::Jpeg;
  if (hasExtension(path, ".png", ".PNG")) return ImageFormat::Png;
  // A bare ".tga" of four characters is accepted here, whereas the other formats need at least one
  // character before the extension.
  if (path.size() >= 4 && upperCase(path.substr(path.size() - 4)) == ".TGA") return ImageFormat::Tga;
  return ImageFormat::Unknown;
}

int powerOfTwoAtLeast(int size) {
  // 2^30 is the largest power of two an int of 32 bits holds, so a larger size would overflow the
  // doubling. Sizes 1, 5 and 64 give 2, 8 and 64.
  CHECK(size <= (1 << 30));
  int power = 2;
  while (power < size) power *= 2;
  return power;
}

LoadedImage loadImageFromFile(std::FILE* file, const std::string& path, bool verbose) {
  return finishPicture(readPicture(file, path, verbose), verbose);
}

LoadedImage loadImage(const std::string& path, bool verbose) {
  if (verbose) std::cout << "Loading image '" << path << "'" << " ..." << std::flush;
  RegularFile file(path);
  // Tested before isOpen so that a path of the wrong kind gets its own message instead of the
  // general one.
  if (file.state() == RegularFile::State::NotRegular) FAIL(("loadImage: '" + path + "' is not a regular file").c_str());
  if (!file.isOpen()) FAIL(("loadImage: can't open '" + path + "'").c_str());
  DecodedPicture picture = readPicture(file.stream(), path, verbose);
  // The stretch needs only the decoded block, so the file is not held open during it.
  file.close();
  return finishPicture(std::move(picture), verbose);
}
