#pragma once

// A box content (BoxContent.h) as a world file: a prefab. The file is an
// ordinary world file (so the game and worldtool read it as any world)
// holding the content's types in order and its zones and objects with the
// box's minimum corner at cell (0, 0, 0), zones split at region borders.

#include "world/BoxContent.h"

#include <cstdint>
#include <string>
#include <vector>

class WorldFileReader;

// The world file of the content; `regionCubes` is the region edge in cubes.
std::vector<uint8_t> boxContentWorldFile(const BoxContent& content, int regionCubes);
// Writes it atomically; false, with the failure reported on standard error
// and the old file (if any) unchanged, when that fails.
bool saveBoxContentFile(const BoxContent& content, const std::string& fileName, int regionCubes);

// The content of a world file: its box is the smallest that holds every
// zone (of a type of the file) and the cell of every object, moved so that
// its minimum corner is (0, 0, 0). Zones keep their cells (coordinates
// rounded to the nearest cell; a zone thinner than half a cell is left
// out) and types; the types are the file's, all of them. Malformed input
// ends with the fatal report, as the game's loader would.
BoxContent readBoxContent(WorldFileReader& reader);
// The same from a file; a missing file or one that is not a regular file
// ends with the fatal report too.
BoxContent loadBoxContentFile(const std::string& fileName);
