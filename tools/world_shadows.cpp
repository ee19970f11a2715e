// Computes the static shadows of every region of a world file with the
// engine's own code, without a window, and writes the world back (face
// pictures are not loaded; only their names are kept).
//
//   world_shadows INPUT [OUTPUT]     OUTPUT is INPUT when left out

#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: world_shadows INPUT [OUTPUT]\n";
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argc == 3 ? argv[2] : input;
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  bool saved = false;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    world.loadWorldFrom(input);
    world.getWorldIndexator().computeShadowsAll();
    saved = world.saveWorldAs(output);
  }
  setCubeTextureSource(nullptr);
  return saved ? 0 : 1;
}
