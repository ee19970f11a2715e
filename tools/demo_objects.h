#pragma once

// The script objects of the demo game: coins to collect (type 0) and one
// beacon hovering over the highest hill (type 1).

#include "world/IndexedWorld.h"
#include "world_recipes.h"

#include <cstdint>

namespace worldRecipes {

constexpr int32_t DEMO_COIN = 0;
constexpr int32_t DEMO_BEACON = 1;

// Cells (x, z) of the coins: near the start, along the path, in the house,
// on the terraces and on the beach.
constexpr int DEMO_COIN_CELLS[][2] = {{-1, -4},  {-3, 2},   {6, -9},  {9, -17}, {-9, -5}, {-14, -16},
                                      {14, 4},  {-20, 10}, {24, -8}, {0, 24},  {-26, -14}, {8, 18}};

inline Float3 cellTop(int x, int z) {
  return Float3(static_cast<float>(x) * 10.f + 5.f, static_cast<float>(islandHeight(x, z)) * 10.f,
                static_cast<float>(z) * 10.f + 5.f);
}

inline void placeDemoObjects(IndexedWorld& world) {
  for (const auto& cell : DEMO_COIN_CELLS) world.addCustomObject(cellTop(cell[0], cell[1]), DEMO_COIN);
  world.addCustomObject(cellTop(-14, -16), DEMO_BEACON);
}

}  // namespace worldRecipes
