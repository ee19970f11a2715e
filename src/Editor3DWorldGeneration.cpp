#include "Editor3DWorldGeneration.h"

GenerationSettings& generationSettings() {
  static GenerationSettings settings;
  return settings;
}

// The generators are not built yet: they change nothing.
void generateRandomAt(IndexedWorld&, Int3, int, int, int, int) {}

bool generateHeightmapWorld(IndexedWorld&, Int3, int, int, int, int) { return false; }
