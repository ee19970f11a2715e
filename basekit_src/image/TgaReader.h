#pragma once

#include "image/DecodedPicture.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Reads a Truevision TGA (types 0-3 and 9-11) as 8-bit RGB or RGBA with the
// rows in file order (the origin bit is not looked at). Broken or unsupported
// files end through the fatal report.
DecodedPicture readTgaFile(std::FILE* file);

// The same decoding from bytes already in memory.
DecodedPicture decodeTga(const std::vector<uint8_t>& bytes);
