#pragma once

#include "image/DecodedPicture.h"

#include <cstdio>
#include <string>

// Writes an 8-bit RGB or RGBA picture (rows top first, 3 or 4 components)
// as a PNG to an open binary stream. The file holds no time stamp or other
// varying chunk, so the same picture always gives the same bytes. False
// when libpng fails.
bool writePng(std::FILE* file, const DecodedPicture& picture);

// The same into a file that is replaced only once it is whole. False, with
// the reason on standard error ("ERROR : "), when it cannot be written.
bool writePngFile(const std::string& path, const DecodedPicture& picture);
