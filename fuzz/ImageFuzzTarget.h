#pragma once

// One picture format through the picture loader, from the memory stream to
// the power-of-two block handed to the texture upload.

#include "FuzzSupport.h"
#include "ImageLoader.h"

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

// A progressive (multi-scan) JPEG holds every coefficient of the picture
// until its last scan: libjpeg asks for that memory from the header alone,
// and a legal picture of the largest size needs well over a gigabyte. Its
// own limit keeps the request below the fuzzers' block limit, so such a
// header ends in libjpeg's error ("Backing store not supported") and the
// designed report.
void limitJpegWorkingMemory() { setenv("JPEGMEM", "48M", 1); }

}  // namespace

#define CUBEWORLD_IMAGE_FUZZ_TARGET(fileName)                                            \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                   \
    installFuzzFatalHandler();                                                           \
    limitJpegWorkingMemory();                                                            \
    return 0;                                                                            \
  }                                                                                      \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {              \
    fuzzPicture(data, size, fileName);                                                   \
    return 0;                                                                            \
  }
