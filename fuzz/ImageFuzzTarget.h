#pragma once

// One picture format through the picture loader, from the memory stream to
// the power-of-two block handed to the texture upload.

#include "FuzzSupport.h"
#include "image/DecodedPicture.h"
#include "image/ImageLoader.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct StreamCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool isPowerOfTwoAtLeast2(int side) { return side >= 2 && (side & (side - 1)) == 0; }

// `fileName` only chooses the reader (by its extension).
void fuzzPicture(const uint8_t* data, size_t size, const char* fileName) {
  // Read-only memory stream: the buffer is never written.
  static uint8_t empty[1];
  void* buffer = size == 0 ? empty : const_cast<uint8_t*>(data);
  std::unique_ptr<std::FILE, StreamCloser> stream(fmemopen(buffer, size, "rb"));
  if (!stream) fuzzFinding("fmemopen failed");
  LoadedImage image;
  if (!completesWithoutFatalReport([&] { image = loadImageFromFile(stream.get(), fileName, false); })) return;
  // What the texture upload relies on.
  FUZZ_EXPECT(isPowerOfTwoAtLeast2(image.width) && isPowerOfTwoAtLeast2(image.height));
  const size_t components = image.isAlpha ? 4 : 3;
  FUZZ_EXPECT(image.pixels.size() == size_t(image.width) * size_t(image.height) * components);
}

// Small files may legally stand for very large pictures (an arithmetic-coded
// JPEG may stop its data early, a progressive one holds every coefficient
// until its last scan, zlib expands up to 1032 times); decoding them needs
// that memory. The fuzz run's picture limit keeps the stretched block
// within the fuzzers' 64 MB block limit: 2^21 pixels, four bytes each,
// stretched to at most four times the area.
void limitPictureSize() { setMaxPicturePixels(uint64_t{1} << 21); }

}  // namespace

#define CUBEWORLD_IMAGE_FUZZ_TARGET(fileName)                                            \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                   \
    installFuzzFatalHandler();                                                           \
    limitPictureSize();                                                                  \
    return 0;                                                                            \
  }                                                                                      \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {              \
    fuzzPicture(data, size, fileName);                                                   \
    return 0;                                                                            \
  }
