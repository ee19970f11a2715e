#pragma once

#include "image/DecodedPicture.h"

#include <cstdio>

// Reads a JPEG from an open binary stream as 8-bit RGB (greyscale pictures
// included), bottom row first. A libjpeg error prints its message on
// standard error and ends through the fatal report.
DecodedPicture loadJpeg(std::FILE* file);
