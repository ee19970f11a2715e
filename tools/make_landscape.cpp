// Runs the editor's heightmap landscape generator on a world file without a
// window, as F2 + 'g' would at the given cursor, and saves the result.
// "world_heightmap.png" is read from the working folder (run it in demo/).
//
//   make_landscape INPUT OUTPUT X Y Z BODY_TYPE [N [SUBDIVISION CUBES FACTOR]] [--clear]
//
// The top type is BODY_TYPE + 1, N is 8 or 32 (8), the settings default to
// the editor's (2, 50, 2); --clear first empties every region, like
// F2 + Delete in the editor. The random sequence starts where a fresh
// program's does.

#include "generation/Editor3DWorldGeneration.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool clear = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--clear") == 0)
      clear = true;
    else
      args.push_back(argv[i]);
  }
  if (args.size() != 6 && args.size() != 7 && args.size() != 10) {
    std::cerr << "usage: make_landscape INPUT OUTPUT X Y Z BODY_TYPE [N [SUBDIVISION CUBES FACTOR]] [--clear]\n";
    return 2;
  }
  auto number = [&](size_t i) { return std::atoi(args[i].c_str()); };
  const Int3 cursor(number(2), number(3), number(4));
  const int body = number(5);
  const int n = args.size() > 6 ? number(6) : 8;
  if (args.size() == 10) generationSettings() = {number(7), number(8), number(9)};

  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  bool done = false;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    world.loadWorldFrom(args[0]);
    if (clear) world.clearAllRegions();
    if (body < 0 || body + 1 >= world.getNbCubeType()) {
      std::cerr << "the world has " << world.getNbCubeType() << " cube types: no type " << body
                << " with one after it\n";
    } else if (!generateHeightmapWorld(world, cursor, 32, body, body + 1, n)) {
      std::cerr << "no world_heightmap.png in the working folder\n";
    } else {
      done = world.saveWorldAs(args[1]);
    }
  }
  setCubeTextureSource(nullptr);
  return done ? 0 : 1;
}
