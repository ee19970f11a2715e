// The editor's landscape generators without a window, as a fresh program
// runs them: loads a world file, runs the steps in order with the random
// sequence from its start, and saves the result.
//
//   generation_driver INPUT OUTPUT STEP...
//     settings=SUBDIVISION,CUBES,FACTOR   the three generation settings
//     region=X,Y,Z,BODY,VARIANT           one region (the top type is BODY + 1)
//
// Exits 0 when every step was understood and the world was saved.

#include "generation/Editor3DWorldGeneration.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int REGION_CUBES = 32;

// Runs one step; false when it is not understood.
bool runStep(IndexedWorld& world, const std::string& step) {
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  char end = 0;
  if (std::sscanf(step.c_str(), "settings=%d,%d,%d%c", &a, &b, &c, &end) == 3) {
    generationSettings() = {a, b, c};
    return true;
  }
  if (std::sscanf(step.c_str(), "region=%d,%d,%d,%d,%d%c", &a, &b, &c, &d, &e, &end) == 5 && e >= 0 && e <= 4) {
    generateRandomAt(world, Int3(a, b, c), REGION_CUBES, d, d + 1, e);
    return true;
  }
  std::cerr << "not a step: " << step << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: generation_driver INPUT OUTPUT STEP...\n";
    return 2;
  }
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  bool done = true;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    world.loadWorldFrom(argv[1]);
    for (int i = 3; i < argc && done; ++i) done = runStep(world, argv[i]);
    done = done && world.saveWorldAs(argv[2]);
  }
  setCubeTextureSource(nullptr);
  return done ? 0 : 1;
}
