// Builds world files from code with the engine's own classes, without a
// window: face pictures are not loaded (only their names are stored).
//
//   make_world NAME OUTPUT     NAME: empty, flat, starter, hills, records, bench,
//                                    demo, frame_bench
//
// The demo world (demo/world.dat) ships with its static shadows computed;
// world_shadows computes them for any other world file.

#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "demo_objects.h"
#include "world_recipes.h"

#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  const std::map<std::string, std::function<void(IndexedWorld&)>> recipes = {
      {"empty", [](IndexedWorld&) {}},
      {"flat", worldRecipes::flat},
      {"starter", worldRecipes::starter},
      {"hills", [](IndexedWorld& w) { worldRecipes::hills(w); }},
      {"records", worldRecipes::records},
      {"bench", [](IndexedWorld& w) { worldRecipes::benchmark(w); }},
      {"demo",
       [](IndexedWorld& w) {
         worldRecipes::island(w);
         worldRecipes::placeDemoObjects(w);
         w.getWorldIndexator().computeShadowsAll();
       }},
      {"frame_bench", [](IndexedWorld& w) { worldRecipes::frameBench(w); }},
  };
  if (argc != 3 || recipes.count(argv[1]) == 0) {
    std::cerr << "usage: make_world NAME OUTPUT\n  NAME:";
    for (const auto& recipe : recipes) std::cerr << " " << recipe.first;
    std::cerr << "\n";
    return 2;
  }
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  bool saved = false;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    recipes.at(argv[1])(world);
    saved = world.saveWorldAs(argv[2]);
  }
  setCubeTextureSource(nullptr);
  return saved ? 0 : 1;
}
