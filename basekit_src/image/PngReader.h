#pragma once

#include "image/DecodedPicture.h"

#include <cstdio>

// Reads a PNG from an open binary stream as 8-bit RGB or RGBA, top row first.
// Every kind (grey, palette, transparency chunks, 16-bit, interlaced) is
// expanded. Failures print libpng's and the reader's bracketed lines on
// standard error and end through the fatal report.
DecodedPicture read_png_file(std::FILE* file);
