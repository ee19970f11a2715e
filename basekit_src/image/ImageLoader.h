#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A decoded picture: rows of width * components bytes, no gaps.
struct LoadedImage {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  bool isAlpha = false;  // four components (RGBA) instead of three (RGB)
};

// Reads a PNG, JPEG or TGA file (chosen by the name's extension) and returns
// 3- or 4-byte pixels with power-of-two sides (at least 2). PNG and TGA
// blocks start with the top row, JPEG blocks with the bottom row. Every
// failure ends through the fatal report.
LoadedImage loadImage(const std::string& path, bool verbose);

// The same load from a stream already open for binary reading; the format is
// still chosen by `path`. The caller keeps and closes the stream (fuzzers hand
// in memory streams here).
LoadedImage loadImageFromFile(std::FILE* file, const std::string& path, bool verbose);

// Why loadImage (quiet) would end through the fatal report for `path`: the
// report's message (or its condition when it has none); empty when the
// picture loads. The readers' own lines still go to standard error.
std::string imageLoadFailure(const std::string& path);

enum class ImageFormat { Jpeg, Png, Tga, Unknown };

// The reader a file name selects: .jpg/.jpeg and .png all small or all
// capital letters, .tga in any case.
ImageFormat imageFormatOf(const std::string& path);

// 2 doubled while below `size` (size at most 2^30).
int powerOfTwoAtLeast(int size);
