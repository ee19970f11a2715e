#pragma once

#include "core/BasicVector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A sparse grid of cells holding one byte each (0: empty), stored in
// blocks of TILE^3 cells made on first write, so a scene of models far
// apart costs only the blocks its voxels touch. Cells have coordinates
// from 0 to MAX_SIDE - 1 on every axis.
class VoxelGrid {
 public:
  static constexpr int TILE = 16;
  static constexpr int MAX_SIDE = 1 << 20;

  uint8_t get(Int3 cell) const;
  void set(Int3 cell, uint8_t value);

  // The blocks' minimum corners in the order y, then z, then x (smallest
  // first).
  std::vector<Int3> tileCorners() const;
  // The number of cells holding a value.
  int64_t countFilled() const;

 private:
  using Tile = std::array<uint8_t, TILE * TILE * TILE>;
  static uint64_t keyOf(Int3 cell);
  static size_t indexInTile(Int3 cell);

  std::unordered_map<uint64_t, std::unique_ptr<Tile>> tiles;
  // The block of the last read (reads come in runs along x).
  mutable uint64_t lastKey = ~uint64_t(0);
  mutable const Tile* lastTile = nullptr;
};
