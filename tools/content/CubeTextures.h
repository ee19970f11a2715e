#pragma once

// Cube face pictures, 64 x 64 and tileable, and the water surface. Each is
// a function of the pixel position built from tileable noise, so opposite
// edges match.

#include <cmath>
#include <string>
#include <vector>

#include "Noise.h"
#include "Picture.h"
#include "world/ShadowedFace.h"

namespace content {

const int kCubeTextureSize = 64;

struct NamedPicture {
  std::string name;
  Picture picture;
};

// Calls f(u, v, x, y) for each pixel, u and v in [0, 1), and stores its colour.
template <typename F>
Picture paintTile(int size, bool alpha, F f) {
  Picture pic(size, size, alpha);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pic.at(x, y) = f(static_cast<float>(x) / size, static_cast<float>(y) / size, x, y);
  return pic;
}

inline Rgba shade(Rgba base, float k) {
  return Rgba{clamp01(base.r * k), clamp01(base.g * k), clamp01(base.b * k), base.a};
}

inline Rgba dirtColor(float u, float v, int x, int y, uint32_t seed) {
  float n = tileFbm(u, v, 4, 4, seed);
  float fine = hashUnit(x, y, seed + 3u);
  Rgba base = mix(rgba(0.36f, 0.24f, 0.15f), rgba(0.52f, 0.36f, 0.23f), n);
  float k = 0.9f + 0.2f * fine;
  // Pebbles: a few lighter and darker specks.
  float speck = hashUnit(x, y, seed + 11u);
  if (speck > 0.975f) k *= 1.3f;
  if (speck < 0.03f) k *= 0.7f;
  return shade(base, k);
}

inline Rgba grassColor(float u, float v, int x, int y, uint32_t seed) {
  float n = tileFbm(u, v, 4, 4, seed);
  float blades = tileFbm(u, v, 16, 2, seed + 5u);
  Rgba base = mix(rgba(0.25f, 0.47f, 0.15f), rgba(0.40f, 0.62f, 0.22f), n);
  float k = 0.82f + 0.36f * blades;
  float speck = hashUnit(x, y, seed + 9u);
  if (speck > 0.96f) k *= 1.18f;
  if (speck < 0.04f) k *= 0.78f;
  return shade(base, k);
}

inline Picture makeDirt() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int x, int y) { return dirtColor(u, v, x, y, 10u); });
}

inline Picture makeGrassTop() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int x, int y) { return grassColor(u, v, x, y, 20u); });
}

// Side of a block whose top layer is `cap` over dirt: the cap hangs down by
// a ragged depth that tiles horizontally. The top of the picture is the top
// of the cube face.
template <typename CapColor>
Picture makeCappedSide(CapColor cap, float depth, float ragged, uint32_t seed) {
  const int n = kCubeTextureSize;
  return paintTile(n, false, [=](float u, float v, int x, int y) {
    float edge = depth + ragged * (valueNoise(u * 16.0f, 0.5f, 16, 0, seed) - 0.5f) * 2.0f +
                 ragged * 0.6f * (hashUnit(x, 0, seed + 1u) - 0.5f);
    float row = static_cast<float>(y);
    if (row < edge) {
      Rgba c = cap(u, v, x, y);
      // Slightly darker towards the lower rim of the cap.
      return shade(c, 1.0f - 0.25f * smoothstep(edge - 4.0f, edge, row));
    }
    Rgba d = dirtColor(u, v, x, y, 10u);
    // Shade under the cap.
    return shade(d, 0.75f + 0.25f * smoothstep(edge, edge + 3.0f, row));
  });
}

inline Picture makeGrassSide() {
  return makeCappedSide([](float u, float v, int x, int y) { return grassColor(u, v, x, y, 20u); }, 11.0f, 4.0f, 30u);
}

inline Rgba snowColor(float u, float v, int x, int y, uint32_t seed) {
  float n = tileFbm(u, v, 4, 4, seed);
  Rgba base = mix(rgba(0.84f, 0.88f, 0.95f), rgba(0.97f, 0.98f, 1.0f), n);
  float sparkle = hashUnit(x, y, seed + 2u);
  if (sparkle > 0.985f) return rgba(1, 1, 1);
  return shade(base, 0.97f + 0.05f * hashUnit(x, y, seed + 4u));
}

inline Picture makeSnow() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int x, int y) { return snowColor(u, v, x, y, 40u); });
}

inline Picture makeSnowSide() {
  return makeCappedSide([](float u, float v, int x, int y) { return snowColor(u, v, x, y, 40u); }, 13.0f, 3.0f, 41u);
}

inline Picture makeStone() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int x, int y) {
    float n = 0.55f * tileFbm(u, v, 4, 3, 50u) + 0.45f * tileFbm(u, v, 16, 2, 54u);
    Rgba base = mix(rgba(0.38f, 0.39f, 0.40f), rgba(0.64f, 0.64f, 0.65f), smoothstep(0.25f, 0.75f, n));
    // A few cracks along the borders of large cells, fading in and out.
    CellDistance cells = tileCells(u, v, 3, 51u, 0.9f);
    float crack = (1.0f - smoothstep(0.0f, 0.05f, cells.second - cells.nearest)) *
                  smoothstep(0.45f, 0.6f, tileFbm(u, v, 4, 2, 53u));
    float k = (0.92f + 0.14f * hashUnit(x, y, 52u)) * (1.0f - 0.4f * crack);
    return shade(base, k);
  });
}

inline Picture makeCobblestone() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int, int) {
    CellDistance cells = tileCells(u, v, 5, 60u, 0.7f);
    float edge = cells.second - cells.nearest;
    float tone = hashUnit(cells.cellX, cells.cellY, 61u);
    Rgba stone = mix(rgba(0.42f, 0.42f, 0.43f), rgba(0.62f, 0.61f, 0.60f), tone);
    float n = tileFbm(u, v, 8, 3, 62u);
    // Rounded look: lighter at the middle of each stone.
    float dome = 1.05f - 0.35f * cells.nearest;
    Rgba c = shade(stone, dome * (0.9f + 0.2f * n));
    float mortar = 1.0f - smoothstep(0.05f, 0.14f, edge);
    return mix(c, rgba(0.22f, 0.21f, 0.20f), mortar);
  });
}

inline Picture makeSand() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int x, int y) {
    float n = tileFbm(u, v, 4, 4, 70u);
    float ripple = std::sin(6.2831853f * (4.0f * v + 0.6f * tileFbm(u, v, 2, 2, 71u)));
    Rgba base = mix(rgba(0.80f, 0.70f, 0.48f), rgba(0.92f, 0.84f, 0.62f), n);
    float k = (0.95f + 0.06f * ripple) * (0.94f + 0.12f * hashUnit(x, y, 72u));
    return shade(base, k);
  });
}

// Bark seen from the side: long vertical streaks.
inline Picture makeWood() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int x, int y) {
    float streak = tileFbm(u, v, 16, 2, 3, 80u);
    // Wavy vertical grooves: seven per tile, displaced by tileable noise.
    float g = 7.0f * u + 0.6f * (tileFbm(u, v, 2, 6, 2, 81u) - 0.5f);
    float groove = 1.0f - smoothstep(0.0f, 0.16f, std::fabs(g - std::round(g)));
    Rgba base = mix(rgba(0.26f, 0.17f, 0.09f), rgba(0.45f, 0.31f, 0.17f), streak);
    float k = (1.0f - 0.45f * groove) * (0.92f + 0.12f * hashUnit(x, y, 82u));
    return shade(base, k);
  });
}

// Sawn end of a log: rings inside a bark rim.
inline Picture makeWoodTop() {
  return paintTile(kCubeTextureSize, false, [](float u, float v, int x, int y) {
    float dx = u - 0.5f + 0.5f / kCubeTextureSize, dy = v - 0.5f + 0.5f / kCubeTextureSize;
    float r = std::sqrt(dx * dx + dy * dy) * 2.0f;  // 1 at the middle of an edge
    float wobble = 0.06f * tileFbm(u, v, 4, 2, 90u);
    float rings = 0.5f + 0.5f * std::sin((r + wobble) * 42.0f);
    Rgba light = rgba(0.74f, 0.57f, 0.36f), dark = rgba(0.58f, 0.42f, 0.24f);
    Rgba c = shade(mix(light, dark, rings * rings), 0.95f + 0.08f * hashUnit(x, y, 91u));
    float rim = smoothstep(0.80f, 0.86f, std::max(std::fabs(dx), std::fabs(dy)) * 2.0f);
    Rgba bark = shade(rgba(0.36f, 0.24f, 0.13f), 0.8f + 0.3f * tileFbm(u, v, 16, 2, 92u));
    return mix(c, bark, rim);
  });
}

// Four horizontal boards with joints, grain and nails.
inline Picture makePlank() {
  const int boardHeight = kCubeTextureSize / 4;
  return paintTile(kCubeTextureSize, false, [=](float u, float v, int x, int y) {
    int board = y / boardHeight;
    int joint = static_cast<int>(hashUnit(board, 0, 100u) * kCubeTextureSize);
    int xb = (x - joint + kCubeTextureSize) % kCubeTextureSize;  // 0 at this board's joint
    float tone = hashUnit(board, xb < kCubeTextureSize / 2 ? 1 : 2, 101u);
    Rgba base = mix(rgba(0.55f, 0.38f, 0.20f), rgba(0.72f, 0.53f, 0.30f), tone);
    float grain = tileFbm(u, v, 2, 32, 3, 102u + board);
    float k = 0.86f + 0.24f * grain;
    int yb = y % boardHeight;
    if (yb == boardHeight - 1) k *= 0.45f;  // gap below the board
    if (yb == 0) k *= 1.12f;                // lit upper edge
    if (xb == 0) k *= 0.5f;                 // end joint
    if ((xb == 3 || xb == kCubeTextureSize / 2 + 3) && (yb == 3 || yb == boardHeight - 5)) k *= 0.45f;  // nails
    return shade(base, k);
  });
}

inline Picture makeBrick() {
  const int rowHeight = 8, brickWidth = 16;
  return paintTile(kCubeTextureSize, false, [=](float u, float v, int x, int y) {
    int row = y / rowHeight;
    int shift = (row % 2) * (brickWidth / 2);
    int bx = (x + shift) % kCubeTextureSize;
    int brick = bx / brickWidth;
    int xi = bx % brickWidth, yi = y % rowHeight;
    Rgba mortar = shade(rgba(0.68f, 0.65f, 0.60f), 0.9f + 0.15f * hashUnit(x, y, 110u));
    if (yi == rowHeight - 1 || xi == brickWidth - 1) return mortar;
    float tone = hashUnit(brick, row, 111u);
    Rgba base = mix(rgba(0.55f, 0.20f, 0.14f), rgba(0.72f, 0.32f, 0.22f), tone);
    float n = tileFbm(u, v, 8, 3, 112u);
    float k = (0.85f + 0.25f * n) * (0.94f + 0.1f * hashUnit(x, y, 113u));
    if (yi == 0) k *= 1.1f;  // upper edge catches the light
    if (yi == rowHeight - 2) k *= 0.85f;
    return shade(base, k);
  });
}

// Foliage with holes (alpha 0) where the sky shows through.
inline Picture makeLeaves() {
  return paintTile(kCubeTextureSize, true, [](float u, float v, int x, int y) {
    CellDistance cells = tileCells(u, v, 10, 120u, 0.9f);
    float tone = hashUnit(cells.cellX, cells.cellY, 121u);
    Rgba leaf = mix(rgba(0.13f, 0.36f, 0.10f), rgba(0.28f, 0.55f, 0.18f), tone);
    float k = 1.12f - 0.5f * cells.nearest;
    Rgba c = shade(leaf, k * (0.92f + 0.16f * hashUnit(x, y, 122u)));
    float holes = tileFbm(u, v, 8, 2, 123u);
    bool hole = holes > 0.66f && cells.nearest > 0.35f;
    c.a = hole ? 0.0f : 1.0f;
    return c;
  });
}

inline Picture makeWaterBlock() {
  return paintTile(kCubeTextureSize, true, [](float u, float v, int x, int y) {
    float n = tileFbm(u, v, 4, 4, 130u);
    float wave = std::sin(6.2831853f * (2.0f * u + v + 0.5f * n));
    Rgba c = mix(rgba(0.10f, 0.30f, 0.62f), rgba(0.20f, 0.48f, 0.80f), 0.5f + 0.3f * wave * n);
    c = shade(c, 0.95f + 0.08f * hashUnit(x, y, 131u));
    c.a = 0.78f;
    return c;
  });
}

inline std::vector<NamedPicture> makeCubeTextures() {
  std::vector<NamedPicture> list;
  list.push_back({"grass_top.png", makeGrassTop()});
  list.push_back({"grass_side.png", makeGrassSide()});
  list.push_back({"dirt.png", makeDirt()});
  list.push_back({"stone.png", makeStone()});
  list.push_back({"cobblestone.png", makeCobblestone()});
  list.push_back({"sand.png", makeSand()});
  list.push_back({"wood.png", makeWood()});
  list.push_back({"wood_top.png", makeWoodTop()});
  list.push_back({"plank.png", makePlank()});
  list.push_back({"brick.png", makeBrick()});
  list.push_back({"leaves.png", makeLeaves()});
  list.push_back({"snow.png", makeSnow()});
  list.push_back({"snow_side.png", makeSnowSide()});
  list.push_back({"water_block.png", makeWaterBlock()});
  return list;
}

// The face in shadow: darker and a little bluer, alpha unchanged.
inline Picture shadowed(const Picture& pic) {
  Picture out = pic;
  out.forEach([](int, int, Rgba& c) {
    c.r *= SHADOWED_FACE_FACTORS[0];
    c.g *= SHADOWED_FACE_FACTORS[1];
    c.b *= SHADOWED_FACE_FACTORS[2];
  });
  return out;
}

// Water surface: blue-green, translucent, with soft bright ripple lines
// from two warped cell patterns.
inline float waterRipple(float u, float v, int cells, float warp, uint32_t seed) {
  float wu = u + warp * (tileFbm(u, v, 2, 3, seed) - 0.5f);
  float wv = v + warp * (tileFbm(u, v, 2, 3, seed + 1u) - 0.5f);
  CellDistance d = tileCells(wu - std::floor(wu), wv - std::floor(wv), cells, seed + 2u, 0.9f);
  return 1.0f - smoothstep(0.0f, 0.22f, d.second - d.nearest);
}

inline Picture makeWater() {
  const int n = 128;
  return paintTile(n, true, [](float u, float v, int x, int y) {
    float ripple = 0.6f * waterRipple(u, v, 3, 0.3f, 140u) + 0.4f * waterRipple(u, v, 5, 0.2f, 150u);
    float depth = tileFbm(u, v, 4, 3, 143u);
    Rgba c = mix(rgba(0.05f, 0.30f, 0.42f), rgba(0.10f, 0.46f, 0.55f), depth);
    c = mix(c, rgba(0.55f, 0.82f, 0.88f), 0.35f * ripple * ripple);
    c = shade(c, 0.98f + 0.04f * hashUnit(x, y, 144u));
    c.a = 0.66f + 0.06f * depth + 0.04f * ripple;  // about 168 to 193 of 255
    return c;
  });
}

}  // namespace content
