#pragma once

#include "BasicVector.h"

class IndexedWorld;

// Settings of the landscape generators, changed by the editor's
// "Generate landscapes" configuration menus; they last for the run.
struct GenerationSettings {
  int heightmapSubdivision = 2;   // 1, 2, 4 or 8
  int additionalRandomCubes = 50; // 0, 20, 50, 100, 250, 600 or 1000
  int heightFactor = 2;           // 1, 2 or 4
};

// Process-wide, like the generators that read them.
GenerationSettings& generationSettings();

// One generated region around the cell: a ground slab (variant 0) or a
// hillside (1 to 4), sprinkled with random blocks.
void generateRandomAt(IndexedWorld& world, Int3 cell, int rangeGeneration, int bodyType, int topType, int variant);

// n x n regions shaped by "world_heightmap.png", centred on the cell in x
// and z; false when the picture is missing.
bool generateHeightmapWorld(IndexedWorld& world, Int3 cell, int rangeGeneration, int bodyType, int topType, int n);
