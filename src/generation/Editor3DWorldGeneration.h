#pragma once

#include "core/BasicVector.h"

#include <cstdint>

class IndexedWorld;

// Settings of the landscape generators, changed by the editor's
// "Generate landscapes" configuration menus; they last for the run.
struct GenerationSettings {
  int heightmapSubdivision = 2;    // 1, 2, 4 or 8
  int additionalRandomCubes = 50;  // 0, 20, 50, 100, 250, 600 or 1000
  int heightFactor = 2;            // 1, 2 or 4
};

// Process-wide, like the generators that read them.
GenerationSettings& generationSettings();

// The picture the heightmap landscapes are shaped by, in the working folder.
extern const char* const HEIGHTMAP_FILE_NAME;

// Cells are in cube units; the ground's base is the cell's y. Every column
// of ground is a body of `bodyType` under one cube of `topType`. The random
// values come from the process-wide generator (stdRand), which goes on from
// wherever it stands.

// One generated region around the cell: a ground slab (variant 0) or a
// hillside (1 to 4), sprinkled with random blocks.
void generateRandomAt(IndexedWorld& world, Int3 cell, int rangeGeneration, int bodyType, int topType, int variant);

// n x n regions shaped by "world_heightmap.png", centred on the cell in x
// and z; false when the picture is missing.
bool generateHeightmapWorld(IndexedWorld& world, Int3 cell, int rangeGeneration, int bodyType, int topType, int n);

// One region centred on the cell: the ground by variant (a height sample
// grid of sampleWidth x sampleHeight for variant 0, or none), then
// additionalRandomCubes' random blocks. Logs "=".
bool generateRegion(IndexedWorld& world, Int3 cell, int variant, const uint8_t* samples, int rangeGeneration,
                    int bodyType, int topType, int sampleWidth, int sampleHeight);

// One column of ground between two cells: a body under a one-cube top, or
// only the top when it is one cube tall.
void createColumn(IndexedWorld& world, Int3 hi, Int3 lo, int topType, int bodyType);
