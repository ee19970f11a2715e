#pragma once

// Worlds built from code with the system's own classes, shared by the world
// tool and the benchmark. Everything here is deterministic: the same recipe
// always gives the same file.

#include "world/CubeZone.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "world/ZoneCreation.h"

#include <algorithm>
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

// The demo pictures' names; leaves are not solid, the rest are. Dirt comes
// right before grass: the editor generates landscapes of the selected type
// under the next one, so from the first type they get a grass top.
inline Types addDemoTypes(IndexedWorld& world) {
  Types t;
  t.dirt = world.addCubeType(sameFaces("dirt.png"), true, true, false, true);
  t.grass = world.addCubeType(sidedFaces("grass_top.png", "dirt.png", "grass_side.png"), true, true, true, true);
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

// The world of a new game: the demo's cube types and a grass floor of
// 48 x 48 cubes on two layers of dirt around the origin, its top at y = 0.
inline void starter(IndexedWorld& world) {
  const Types t = addDemoTypes(world);
  createZones(world, Int3(-24, -3, -24), Int3(24, -1, 24), t.dirt);
  createZones(world, Int3(-24, -1, -24), Int3(24, 0, 24), t.grass);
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
  WorldRegion::Edit edit = indexator.getRegion(indexator.getPosIndex(Float3(5, 10, 15)))->edit();
  CubeZone& zone = edit.zones()[0];
  zone.reserved = 1234567;
  zone.faceAwayFromLight = {true, false, true, false, false, true};
  zone.shadowTriangles.set(1, {Float3(2.5f, 1, 1), Float3(2.5f, 2, 1), Float3(2.5f, 1, 2)});
  zone.shadowTriangles.set(3, {Float3(0, 5, 0), Float3(1, 5, 0), Float3(0, 5, 1)});
}

// Synthetic shadow triangles on a zone's top face (axis order +y is 3),
// relative to its centre and on the face's plane, as the shadow computation
// stores them.
inline void addTopShadows(CubeZone& zone, int nbTriangles) {
  const Float3 half = zone.size * 0.5f;
  std::vector<Float3> points = zone.shadowTriangles[3].toVector();
  for (int i = 0; i < nbTriangles; ++i) {
    const float u = -half.x() + half.x() * 2.f * static_cast<float>(i % 4) / 4.f;
    const float v = -half.z() + half.z() * 2.f * static_cast<float>(i / 4 % 4) / 4.f;
    points.push_back(Float3(u, half.y(), v));
    points.push_back(Float3(u + 2.5f, half.y(), v));
    points.push_back(Float3(u, half.y(), v + 2.5f));
  }
  zone.shadowTriangles.set(3, points);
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
  for (auto& region : indexator.regions())
    if (region != nullptr) {
      WorldRegion::Edit edit = region->edit();
      for (CubeZone& zone : edit.zones())
        if (zone.cubeTypeIndex == t.grass) addTopShadows(zone, shadowTrianglesPerCap);
    }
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

// ---- terraced height fields ---------------------------------------------------

// Ground over a box of columns: a top height (in cubes; the ground fills
// the cells from `floor` up to below it) and the types of the top cube and
// of the body under it. Columns whose height is at most `floor` are empty.
struct HeightField {
  int x0 = 0, z0 = 0, width = 0, depth = 0;
  int floor = 0;
  std::vector<int> height, cap, body;

  HeightField(int x0_, int z0_, int width_, int depth_, int floor_)
      : x0(x0_), z0(z0_), width(width_), depth(depth_), floor(floor_),
        height(static_cast<size_t>(width_ * depth_), floor_),
        cap(static_cast<size_t>(width_ * depth_), 0),
        body(static_cast<size_t>(width_ * depth_), 0) {}
  size_t at(int x, int z) const { return static_cast<size_t>((x - x0) + (z - z0) * width); }
  void set(int x, int z, int h, int capType, int bodyType) {
    height[at(x, z)] = h;
    cap[at(x, z)] = capType;
    body[at(x, z)] = bodyType;
  }
  bool sameColumn(size_t a, size_t b) const {
    return height[a] == height[b] && cap[a] == cap[b] && (height[a] - 1 <= floor || body[a] == body[b]);
  }
};

// Merges equal neighbouring columns into rectangles (greedy, rows along x
// first) and files each as a body zone under a one-cube cap zone, so a
// rolling landscape costs a few zones per terrace instead of per column.
inline void buildTerraces(IndexedWorld& world, const HeightField& f) {
  std::vector<bool> done(f.height.size(), false);
  for (int z = f.z0; z < f.z0 + f.depth; ++z)
    for (int x = f.x0; x < f.x0 + f.width; ++x) {
      const size_t first = f.at(x, z);
      if (done[first] || f.height[first] <= f.floor) continue;
      int x1 = x + 1;
      while (x1 < f.x0 + f.width && !done[f.at(x1, z)] && f.sameColumn(first, f.at(x1, z))) ++x1;
      auto rowMatches = [&](int row) {
        for (int i = x; i < x1; ++i)
          if (done[f.at(i, row)] || !f.sameColumn(first, f.at(i, row))) return false;
        return true;
      };
      int z1 = z + 1;
      while (z1 < f.z0 + f.depth && rowMatches(z1)) ++z1;
      for (int j = z; j < z1; ++j)
        for (int i = x; i < x1; ++i) done[f.at(i, j)] = true;
      const int h = f.height[first];
      if (h - 1 > f.floor) createZones(world, Int3(x, f.floor, z), Int3(x1, h - 1, z1), f.body[first]);
      createZones(world, Int3(x, h - 1, z), Int3(x1, h, z1), f.cap[first]);
    }
}

inline float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// ---- the demo island -------------------------------------------------------------

struct IslandTypes : Types {
  int cobblestone, snow;
};

inline IslandTypes addIslandTypes(IndexedWorld& world) {
  IslandTypes t;
  static_cast<Types&>(t) = addDemoTypes(world);
  t.cobblestone = world.addCubeType(sameFaces("cobblestone.png"), true, true, false, true);
  t.snow = world.addCubeType(sidedFaces("snow.png", "dirt.png", "snow_side.png"), true, true, true, true);
  return t;
}

// Island layout in cubes. The player starts on the flat grass around the
// origin (ground top at y = 0) looking towards -z: the house is ahead on
// the right, the hills rise behind it, the beach and the open lake lie all
// around. The lake bed (top at y = -20) covers 6 x 6 regions, out to where
// the fog hides it.
constexpr int ISLAND_LAKE_HALF = 96;
constexpr int ISLAND_HALF = 48;
constexpr int ISLAND_BED_TOP = -2;
struct IslandBox {
  int x0, z0, x1, z1;
};
constexpr IslandBox ISLAND_HOUSE = {5, -22, 14, -13};  // outer walls, door on the +z side
constexpr IslandBox ISLAND_FLATS[] = {{-6, -6, 6, 6}, {3, -24, 16, -11}};

inline float islandDistanceToFlats(float x, float z) {
  float best = 1e9f;
  for (const IslandBox& b : ISLAND_FLATS) {
    const float dx = std::fmax(std::fmax(static_cast<float>(b.x0) - x, x - static_cast<float>(b.x1)), 0.f);
    const float dz = std::fmax(std::fmax(static_cast<float>(b.z0) - z, z - static_cast<float>(b.z1)), 0.f);
    best = std::fmin(best, std::sqrt(dx * dx + dz * dz));
  }
  return best;
}

// Distance from the origin relative to the wobbly shore line (1 at the
// outer edge of the beach).
inline float islandShoreRatio(int x, int z) {
  const float fx = static_cast<float>(x) + 0.5f, fz = static_cast<float>(z) + 0.5f;
  const float angle = std::atan2(fz, fx);
  const float radius = 34.f * (1.f + 0.12f * std::sin(3.f * angle + 0.5f) + 0.07f * std::cos(5.f * angle));
  return std::sqrt(fx * fx + fz * fz) / radius;
}

// Ground top of column (x, z) in cubes: -2 lake bed, -1 shelf under the
// water, 0 beach, lowland, path and house floor, then terraced hills up to
// 11. The finished ground differs only under the stone outcrops, which
// stand where it was lowered.
inline int islandHeight(int x, int z) {
  const float r = islandShoreRatio(x, z);
  if (r > 1.12f) return ISLAND_BED_TOP;
  if (r > 1.f) return -1;
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  float hills = 2.2f + 2.f * std::sin(fx * 0.21f + 0.7f) + 1.7f * std::cos(fz * 0.17f - 0.4f) +
                1.2f * std::sin((fx + 2.f * fz) * 0.11f);
  hills += 8.f * std::exp(-((fx + 14.f) * (fx + 14.f) + (fz + 16.f) * (fz + 16.f)) / 90.f);
  hills += 4.f * std::exp(-((fx - 22.f) * (fx - 22.f) + (fz + 4.f) * (fz + 4.f)) / 50.f);
  const float inland = clamp01((0.86f - r) / 0.16f);
  const float aside = clamp01((islandDistanceToFlats(fx, fz) - 1.f) / 7.f);
  const int h = static_cast<int>(std::floor(std::fmax(hills, 0.f) * inland * aside));
  return h > 11 ? 11 : h;
}

inline void islandColumn(HeightField& field, const IslandTypes& t, int x, int z) {
  const int h = islandHeight(x, z);
  if (h <= 0 && islandShoreRatio(x, z) > 0.84f) return field.set(x, z, h, t.sand, t.sand);
  if (h >= 8) return field.set(x, z, h, t.snow, t.stone);
  if (h >= 6) return field.set(x, z, h, t.stone, t.stone);
  field.set(x, z, h, t.grass, t.dirt);
}

inline void islandHouse(IndexedWorld& world, const IslandTypes& t) {
  const IslandBox b = ISLAND_HOUSE;
  const int doorX = (b.x0 + b.x1) / 2 - 1;
  // Walls four cubes high: the back of brick, the front of planks with a
  // door opening two cubes wide and three high, brick sides each with a
  // window of two by two glass cubes.
  createZones(world, Int3(b.x0, 0, b.z0), Int3(b.x1, 4, b.z0 + 1), t.brick);
  createZones(world, Int3(b.x0 + 1, 0, b.z1 - 1), Int3(doorX, 4, b.z1), t.plank);
  createZones(world, Int3(doorX + 2, 0, b.z1 - 1), Int3(b.x1 - 1, 4, b.z1), t.plank);
  createZones(world, Int3(doorX, 3, b.z1 - 1), Int3(doorX + 2, 4, b.z1), t.plank);
  const int wz = (b.z0 + b.z1) / 2 - 1;
  for (int wx : {b.x0, b.x1 - 1}) {
    createZones(world, Int3(wx, 0, b.z0 + 1), Int3(wx + 1, 4, wz), t.brick);
    createZones(world, Int3(wx, 0, wz + 2), Int3(wx + 1, 4, b.z1), t.brick);
    createZones(world, Int3(wx, 0, wz), Int3(wx + 1, 1, wz + 2), t.brick);
    createZones(world, Int3(wx, 3, wz), Int3(wx + 1, 4, wz + 2), t.brick);
    createZones(world, Int3(wx, 1, wz), Int3(wx + 1, 3, wz + 2), t.glass);
  }
  // A stepped plank roof with a wooden ridge.
  for (int step = 0; step < 3; ++step)
    createZones(world, Int3(b.x0 - 1 + step, 4 + step, b.z0 - 1 + step),
                Int3(b.x1 + 1 - step, 5 + step, b.z1 + 1 - step), t.plank);
  createZones(world, Int3(b.x0 + 3, 7, b.z0 + 3), Int3(b.x1 - 3, 8, b.z1 - 3), t.wood);
}

inline void islandTree(IndexedWorld& world, const IslandTypes& t, const HeightField& field, int x, int z,
                       int trunk) {
  const int ground = field.height[field.at(x, z)];
  createZones(world, Int3(x, ground, z), Int3(x + 1, ground + trunk, z + 1), t.wood);
  createZones(world, Int3(x - 2, ground + trunk - 1, z - 2), Int3(x + 3, ground + trunk + 1, z + 3), t.leaves);
  createZones(world, Int3(x - 1, ground + trunk + 1, z - 1), Int3(x + 2, ground + trunk + 2, z + 2), t.leaves);
}

// A stone outcrop: a block with a smaller one on top. The ground under it
// is lowered to its lowest column first, so it never floats or cuts into a
// terrace edge.
struct IslandRock {
  int x, z, width, depth, height;
};
constexpr IslandRock ISLAND_ROCKS[] = {{7, 6, 3, 2, 2},    {-17, 17, 2, 3, 2}, {14, 18, 2, 2, 1},
                                       {-25, 12, 3, 2, 2}, {-2, -29, 3, 2, 3}, {24, 15, 2, 3, 2}};

inline int islandRockBase(HeightField& field, const IslandRock& r) {
  int base = 1 << 20;
  for (int z = r.z; z < r.z + r.depth; ++z)
    for (int x = r.x; x < r.x + r.width; ++x) base = std::min(base, field.height[field.at(x, z)]);
  for (int z = r.z; z < r.z + r.depth; ++z)
    for (int x = r.x; x < r.x + r.width; ++x) {
      const size_t i = field.at(x, z);
      field.set(x, z, base, field.cap[i], field.body[i]);
    }
  return base;
}

inline void islandRock(IndexedWorld& world, const IslandTypes& t, const IslandRock& r, int base) {
  const int top = base + r.height;
  createZones(world, Int3(r.x, base, r.z), Int3(r.x + r.width, top, r.z + r.depth), t.stone);
  createZones(world, Int3(r.x, top, r.z), Int3(r.x + 1, top + 1, r.z + 1), t.stone);
}

// A plank pier from the south beach out over the water, on wooden posts.
inline void islandPier(IndexedWorld& world, const IslandTypes& t) {
  const int x0 = -1, x1 = 2, length = 14;
  int z0 = 0;
  for (bool onLand = true; onLand; ++z0) {
    onLand = false;
    for (int x = x0; x < x1; ++x) onLand = onLand || islandHeight(x, z0) >= 0;
  }
  createZones(world, Int3(x0, -1, z0), Int3(x1, 0, z0 + length), t.plank);
  for (int z = z0 + 3; z < z0 + length; z += 4)
    for (int x : {x0, x1 - 1})
      if (islandHeight(x, z) == ISLAND_BED_TOP)
        createZones(world, Int3(x, ISLAND_BED_TOP, z), Int3(x + 1, -1, z + 1), t.wood);
}

inline void island(IndexedWorld& world) {
  const IslandTypes t = addIslandTypes(world);
  const int lake = ISLAND_LAKE_HALF;
  createZones(world, Int3(-lake, ISLAND_BED_TOP - 2, -lake), Int3(lake, ISLAND_BED_TOP, lake), t.dirt);
  HeightField field(-ISLAND_HALF, -ISLAND_HALF, 2 * ISLAND_HALF, 2 * ISLAND_HALF, ISLAND_BED_TOP);
  for (int z = -ISLAND_HALF; z < ISLAND_HALF; ++z)
    for (int x = -ISLAND_HALF; x < ISLAND_HALF; ++x) islandColumn(field, t, x, z);
  // Cobblestone on a path from the spawn point through the door, and on
  // the house floor.
  const int doorX = (ISLAND_HOUSE.x0 + ISLAND_HOUSE.x1) / 2 - 1;
  const int pathStart = -3, pathEnd = ISLAND_HOUSE.z1 - 1;
  for (int z = pathEnd; z <= pathStart; ++z) {
    const int x0 = -1 + (doorX + 1) * (pathStart - z) / (pathStart - pathEnd);
    for (int x = x0; x < x0 + 2; ++x) field.set(x, z, 0, t.cobblestone, t.dirt);
  }
  for (int z = ISLAND_HOUSE.z0 + 1; z < ISLAND_HOUSE.z1 - 1; ++z)
    for (int x = ISLAND_HOUSE.x0 + 1; x < ISLAND_HOUSE.x1 - 1; ++x) field.set(x, z, 0, t.cobblestone, t.dirt);
  std::vector<int> rockBases;
  for (const IslandRock& rock : ISLAND_ROCKS) rockBases.push_back(islandRockBase(field, rock));
  buildTerraces(world, field);
  islandHouse(world, t);
  islandPier(world, t);
  for (size_t i = 0; i < rockBases.size(); ++i) islandRock(world, t, ISLAND_ROCKS[i], rockBases[i]);
  const int trees[][3] = {{-13, -7, 5}, {-12, 7, 4}, {3, 12, 5},  {18, -20, 4},
                          {-4, -18, 5}, {20, 9, 4},  {-22, -2, 4}};  // x, z, trunk height
  for (const auto& tree : trees) islandTree(world, t, field, tree[0], tree[1], tree[2]);
}

// ---- the frame benchmark ---------------------------------------------------------

// Ground top of the benchmark landscape in cubes, 1 to 24: long rolling
// hills, so the terraces merge into wide zones as in a hand-made world.
inline int frameBenchHeight(int x, int z) {
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  const float h = 9.f + 4.f * std::sin(fx / 11.f) + 3.5f * std::cos(fz / 13.f) + 2.5f * std::sin((fx + fz) / 7.f) +
                  2.f * std::cos((fx - 2.f * fz) / 17.f) + 3.f * std::sin(fx / 53.f + fz / 71.f);
  return h < 1.f ? 1 : (h > 24.f ? 24 : static_cast<int>(h));
}

// A terraced heightmap over regions x regions regions (x and z from 0 to
// regions * 32 cubes): sand low, grass in the middle, stone high.
inline void frameBench(IndexedWorld& world, int regions = 20) {
  const Types t = addDemoTypes(world);
  const int cubes = regions * 32;
  HeightField field(0, 0, cubes, cubes, 0);
  for (int z = 0; z < cubes; ++z)
    for (int x = 0; x < cubes; ++x) {
      const int h = frameBenchHeight(x, z);
      if (h <= 3)
        field.set(x, z, h, t.sand, t.sand);
      else if (h >= 16)
        field.set(x, z, h, t.stone, t.stone);
      else
        field.set(x, z, h, t.grass, t.dirt);
    }
  buildTerraces(world, field);
}

}  // namespace worldRecipes
