#pragma once

// Worlds built from code with the system's own classes, shared by the world
// tool and the benchmark. Everything here is deterministic: the same recipe
// always gives the same file.

#include "CubeZone.h"
#include "IndexedWorld.h"
#include "WorldIndexator.h"
#include "WorldRegion.h"
#include "ZoneCreation.h"

#include <cmath>
#include <string>
#include <vector>

namespace worldRecipes {

struct Types {
  int grass, dirt, stone, sand, brick, plank, wood, leaves, glass;
};

inline CubeFaceNames sameFaces(const std::string& name) { return {name, name, name, name, name, name}; }

inline CubeFaceNames sidedFaces(const std::string& top, const std::string& bottom, const std::string& side) {
  return {top, bottom, side, side, side, side};
}

// The demo pictures' names; leaves are not solid, the rest are.
inline Types addDemoTypes(IndexedWorld& world) {
  Types t;
  t.grass = world.addCubeType(sidedFaces("grass_top.png", "dirt.png", "grass_side.png"), true, true, true, true);
  t.dirt = world.addCubeType(sameFaces("dirt.png"), true, true, false, true);
  t.stone = world.addCubeType(sameFaces("stone.png"), true, true, false, true);
  t.sand = world.addCubeType(sameFaces("sand.png"), true, true, false, true);
  t.brick = world.addCubeType(sameFaces("brick.png"), true, true, true, true);
  t.plank = world.addCubeType(sameFaces("plank.png"), true, true, true, true);
  t.wood = world.addCubeType(sidedFaces("wood_top.png", "wood_top.png", "wood.png"), true, true, true, true);
  t.leaves = world.addCubeType(sameFaces("leaves.png"), true, true, false, false);
  t.glass = world.addCubeType(sameFaces("water_block.png"), false, true, true, false);
  return t;
}

// Rolling ground height in cubes, 1 to about 12.
inline int hillHeight(int x, int z) {
  const double h = 6.0 + 3.0 * std::sin(x / 7.0) + 2.5 * std::cos(z / 9.0) + 1.5 * std::sin((x + z) / 5.0);
  return h < 1.0 ? 1 : static_cast<int>(h);
}

// One column of ground: stone, then dirt, then a grass (or sand) cap.
inline void groundColumn(IndexedWorld& world, const Types& t, int x, int z, int height) {
  const int cap = height <= 3 ? t.sand : t.grass;
  if (height > 3) createZones(world, Int3(x, 0, z), Int3(x + 1, height - 3, z + 1), t.stone);
  if (height > 1) createZones(world, Int3(x, height > 3 ? height - 3 : 0, z), Int3(x + 1, height - 1, z + 1), t.dirt);
  createZones(world, Int3(x, height - 1, z), Int3(x + 1, height, z + 1), cap);
}

inline void flat(IndexedWorld& world) {
  const Types t = addDemoTypes(world);
  createZones(world, Int3(-32, -1, -32), Int3(32, 0, 32), t.grass);
}

// Hills over (2 half + 1) ^ 2 columns around the origin, a brick house with
// a plank roof and a few trees.
inline void hills(IndexedWorld& world, int half = 48) {
  const Types t = addDemoTypes(world);
  for (int x = -half; x < half; ++x)
    for (int z = -half; z < half; ++z) groundColumn(world, t, x, z, hillHeight(x, z));
  const int base = hillHeight(4, 4);
  createZones(world, Int3(2, base, 2), Int3(10, base + 4, 3), t.brick);
  createZones(world, Int3(2, base, 9), Int3(10, base + 4, 10), t.brick);
  createZones(world, Int3(2, base, 3), Int3(3, base + 4, 9), t.brick);
  createZones(world, Int3(9, base + 2, 3), Int3(10, base + 4, 9), t.brick);
  createZones(world, Int3(9, base, 3), Int3(10, base + 2, 5), t.brick);
  createZones(world, Int3(9, base, 7), Int3(10, base + 2, 9), t.brick);
  createZones(world, Int3(1, base + 4, 1), Int3(11, base + 5, 11), t.plank);
  for (Int3 tree : {Int3(-12, 0, 6), Int3(15, 0, -9), Int3(-20, 0, -18), Int3(24, 0, 20)}) {
    const int ground = hillHeight(tree.x(), tree.z());
    createZones(world, Int3(tree.x(), ground, tree.z()), Int3(tree.x() + 1, ground + 4, tree.z() + 1), t.wood);
    createZones(world, Int3(tree.x() - 2, ground + 4, tree.z() - 2), Int3(tree.x() + 3, ground + 6, tree.z() + 3),
                t.leaves);
  }
  world.addCustomObject(Float3(60, static_cast<float>(base * 10 + 5), 60), 0);
}

// One record of every kind the file holds: cube types with every option
// and an empty name, zones with shadow lists, faces turned away from the
// light, a reserved value and a type index past the list, objects, regions
// on both sides of the origin.
inline void records(IndexedWorld& world) {
  world.addCubeType({"grass_top.png", "", "dirt.png", "dirt.png", "grass_side.png", "grass_side.png"}, true, false,
                    true, true);
  world.addCubeType(sameFaces("water_block.png"), false, true, false, false);
  world.addCubeType(sameFaces("stone.png"), true, true, true, true);
  world.addCubeZone(Float3(10, 20, 30), Float3(5, 10, 15), 0);
  world.addCubeZone(Float3(320, 10, 320), Float3(-160, 5, -160), 1);
  world.addCubeZone(Float3(10, 10, 10), Float3(2 * 320 + 5, 5, 5), 2);
  world.addCubeZone(Float3(10, 10, 10), Float3(25, 5, 5), 7);
  world.addCustomObject(Float3(1.5f, 2.5f, 3.5f), 0);
  world.addCustomObject(Float3(-700, 0, 700), 12);
  WorldIndexator& indexator = world.getWorldIndexator();
  CubeZone& zone = indexator.getRegion(indexator.getPosIndex(Float3(5, 10, 15)))->cubeZones[0];
  zone.reserved = 1234567;
  zone.faceAwayFromLight = {true, false, true, false, false, true};
  zone.shadowTriangles[1] = {Float3(2.5f, 1, 1), Float3(2.5f, 2, 1), Float3(2.5f, 1, 2)};
  zone.shadowTriangles[3] = {Float3(0, 5, 0), Float3(1, 5, 0), Float3(0, 5, 1)};
}

// Synthetic shadow triangles on a zone's top face (axis order +y is 3),
// relative to its centre and on the face's plane, as the shadow computation
// stores them.
inline void addTopShadows(CubeZone& zone, int nbTriangles) {
  const Float3 half = zone.size * 0.5f;
  std::vector<Float3>& points = zone.shadowTriangles[3];
  for (int i = 0; i < nbTriangles; ++i) {
    const float u = -half.x() + half.x() * 2.f * static_cast<float>(i % 4) / 4.f;
    const float v = -half.z() + half.z() * 2.f * static_cast<float>(i / 4 % 4) / 4.f;
    points.push_back(Float3(u, half.y(), v));
    points.push_back(Float3(u + 2.5f, half.y(), v));
    points.push_back(Float3(u, half.y(), v + 2.5f));
  }
}

// A large landscape: extent x extent columns, each a dirt body under a grass
// cap with shadow triangles on it (tens of megabytes for extent 256).
inline void benchmark(IndexedWorld& world, int extent = 256, int shadowTrianglesPerCap = 12) {
  const Types t = addDemoTypes(world);
  for (int x = 0; x < extent; ++x)
    for (int z = 0; z < extent; ++z) {
      const int height = 2 + hillHeight(x, z) % 30;
      createZones(world, Int3(x, 0, z), Int3(x + 1, height - 1, z + 1), t.dirt);
      createZones(world, Int3(x, height - 1, z), Int3(x + 1, height, z + 1), t.grass);
    }
  WorldIndexator& indexator = world.getWorldIndexator();
  for (auto& region : indexator.tableRegions)
    for (CubeZone& zone : region->cubeZones)
      if (zone.cubeTypeIndex == t.grass) addTopShadows(zone, shadowTrianglesPerCap);
}

// The zones of one dense region, as a heightmap landscape makes them: 32 x 32
// columns of stacked zones of several types, some with random texture
// offsets, inside the region of absolute index (0, 0, 0).
inline std::vector<CubeZone> denseRegion(const Types& t) {
  std::vector<CubeZone> zones;
  auto add = [&](int x, int y0, int y1, int z, int type) {
    const Float3 size(10.f, static_cast<float>((y1 - y0) * 10), 10.f);
    zones.push_back(CubeZone(Float3(x * 10.f + 5.f, y0 * 10.f + size.y() * 0.5f, z * 10.f + 5.f), size, type));
  };
  for (int x = 0; x < 32; ++x)
    for (int z = 0; z < 32; ++z) {
      const int height = 1 + hillHeight(x * 3, z * 3) % 24;
      if (height > 3) add(x, 0, height - 3, z, t.stone);
      if (height > 1) add(x, height > 3 ? height - 3 : 0, height - 1, z, t.dirt);
      add(x, height - 1, height, z, height <= 3 ? t.sand : t.grass);
    }
  return zones;
}

}  // namespace worldRecipes
