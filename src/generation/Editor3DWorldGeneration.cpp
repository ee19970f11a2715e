/*
 * Builds ground in the world, as single columns, single regions or a grid of regions shaped by a
 * picture. Both region generators end in generateRegion, which gathers the arguments and the
 * current settings into a recipe, has planRegion turn it into a list of zone requests, and then
 * creates these in order. Planning gets no access to the world; only the creation step changes it.
 */
#include "generation/Editor3DWorldGeneration.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "generation/HeightmapSampling.h"
#include "generation/RegionPlan.h"
#include "image/ImageLoader.h"
#include "world/IndexedWorld.h"
#include "world/StdRand.h"
#include "render/WorkProgress.h"
#include "world/WorldIndexator.h"
#include "world/ZoneCreation.h"

#include <iostream>
#include <vector>

const char* const HEIGHTMAP_FILE_NAME = "world_heightmap.png";

GenerationSettings& generationSettings() {
  // Made on the first call and shared by reference, so a change applies to whatever is generated
  // afterwards.
  static GenerationSettings settings;
  return settings;
}

namespace {

// Failures to file a zone are not reported further.
void createPlannedZones(IndexedWorld& world, const ZonePlan& plan) {
  for (const ZoneRequest& request : plan) createZones(world, request.cornerA, request.cornerB, request.cubeType);
}

}  // namespace

void createColumn(IndexedWorld& world, Int3 hi, Int3 lo, int topType, int bodyType) {
  ZonePlan plan;
  appendColumn(plan, hi, lo, topType, bodyType);
  createPlannedZones(world, plan);
}

bool generateRegion(IndexedWorld& world, Int3 cell, int variant, const uint8_t* samples, int rangeGeneration,
                    int bodyType, int topType, int sampleWidth, int sampleHeight) {
  checkSampleGridSize(sampleWidth, sampleHeight, rangeGeneration);
  std::cout << "=" << std::flush;
  RegionRecipe recipe;
  recipe.centre = cell;
  recipe.variant = variant;
  recipe.samples = samples;
  recipe.rangeGeneration = rangeGeneration;
  recipe.bodyType = bodyType;
  recipe.topType = topType;
  recipe.sampleWidth = sampleWidth;
  recipe.sampleHeight = sampleHeight;
  recipe.additionalRandomCubes = generationSettings().additionalRandomCubes;
  // Planning draws from the shared random generator, so the order in which regions are generated
  // affects their random values.
  createPlannedZones(world, planRegion(recipe, stdRand()));
  return true;
}

void generateRandomAt(IndexedWorld& world, Int3 cell, int rangeGeneration, int bodyType, int topType, int variant) {
  std::cout << "Generate random at " << cell << " (type " << variant << ")" << std::flush;
  // No samples and a 0 x 0 grid: the variant alone shapes the ground.
  generateRegion(world, cell, variant, nullptr, rangeGeneration, bodyType, topType, 0, 0);
  std::cout << std::endl;
}

bool generateHeightmapWorld(IndexedWorld& world, Int3 cell, int rangeGeneration, int bodyType, int topType, int n) {
  std::cout << "Generate random full world ..." << std::endl;
  if (!fileExists(HEIGHTMAP_FILE_NAME)) return false;
  const GenerationSettings& settings = generationSettings();
  // The subdivision is a divisor in the next line, so zero must stop here.
  CHECK(settings.heightmapSubdivision > 0);
  // Samples per side, rounded down: a range of 30 with subdivision 4 gives 7, and a range below
  // the subdivision gives 0.
  const int s = rangeGeneration / settings.heightmapSubdivision;
  // Never empty: a grid of no samples is still a grid (it makes no ground).
  std::vector<uint8_t> samples(static_cast<size_t>(s > 0 ? s * s : 1));
  const LoadedImage picture = loadImage(HEIGHTMAP_FILE_NAME, true);
  // Halved as an integer, and the progress total repeats this so that it matches the loops. For n
  // = 5, half is 2, u and w run from -2 to 1, and the total is 16.
  const float half = static_cast<float>(n / 2);
  WorkProgress progress(world.getWorldIndexator().getDisplay(), "Landscape generation",
                        static_cast<int64_t>(n / 2 * 2) * (n / 2 * 2));
  int64_t done = 0;
  for (float u = -half; u < half; u += 1.f)
    for (float w = -half; w < half; w += 1.f) {
      const PictureArea area = regionPictureArea(picture.width, picture.height, u, w, n);
      // The one buffer is refilled for each region, so its heights must be used before the next
      // pass.
      sampleRegionHeights(picture, area, s, settings.heightFactor, samples.data());
      generateRegion(world, heightmapRegionCentre(cell, rangeGeneration, u, w), 0, samples.data(), rangeGeneration,
                     bodyType, topType, s, s);
      progress.update(++done);
    }
  std::cout << "... Generate random full world done." << std::endl;
  return true;
}
