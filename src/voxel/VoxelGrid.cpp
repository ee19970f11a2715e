/*
 * Finds a cell in two steps: a key made of its block's index looks the block up in a hash map, and
 * an index inside the block picks the byte. Reads remember the last block looked up, misses
 * included, and a write that makes a block drops that memory. Since `get` changes it although
 * const, threads must not read one grid at the same time.
 */
#include "voxel/VoxelGrid.h"

#include "core/Fatal.h"

#include <algorithm>

// The cell must not be negative. Cell (35, 16, 0) is in block (2, 1, 0), key 1 << 32 | 2, at index
// 3 within it.
uint64_t VoxelGrid::keyOf(Int3 cell) {
  // 16 bits of block index per axis hold MAX_SIDE / TILE blocks.
  return static_cast<uint64_t>(cell.y() / TILE) << 32 | static_cast<uint64_t>(cell.z() / TILE) << 16 |
         static_cast<uint64_t>(cell.x() / TILE);
}

size_t VoxelGrid::indexInTile(Int3 cell) {
  return (static_cast<size_t>(cell.y() % TILE) * TILE + static_cast<size_t>(cell.z() % TILE)) * TILE +
         static_cast<size_t>(cell.x() % TILE);
}

uint8_t VoxelGrid::get(Int3 cell) const {
  for (int a = 0; a < 3; ++a)
    if (cell[a] < 0 || cell[a] >= MAX_SIDE) return 0;
  const uint64_t key = keyOf(cell);
  if (key != lastKey) {
    const auto found = tiles.find(key);
    lastKey = key;
    lastTile = found == tiles.end() ? nullptr : found->second.get();
  }
  return lastTile == nullptr ? 0 : (*lastTile)[indexInTile(cell)];
}

void VoxelGrid::set(Int3 cell, uint8_t value) {
  for (int a = 0; a < 3; ++a) CHECK(cell[a] >= 0 && cell[a] < MAX_SIDE);
  const uint64_t key = keyOf(cell);
  std::unique_ptr<Tile>& tile = tiles[key];
  if (tile == nullptr) {
    // The lookup above has already put a null entry in the map, so whoever walks `tiles` must test
    // for null.
    if (value == 0) return;
    tile = std::make_unique<Tile>();
    tile->fill(0);
    // The cached answer for this block was "no block".
    lastKey = ~uint64_t(0);
  }
  (*tile)[indexInTile(cell)] = value;
}

std::vector<Int3> VoxelGrid::tileCorners() const {
  std::vector<uint64_t> keys;
  keys.reserve(tiles.size());
  for (const auto& entry : tiles)
    if (entry.second != nullptr) keys.push_back(entry.first);
  // y has the highest bits of the key and x the lowest, so sorting the numbers gives the promised
  // order.
  std::sort(keys.begin(), keys.end());
  std::vector<Int3> corners;
  corners.reserve(keys.size());
  for (uint64_t key : keys)
    corners.push_back(Int3(static_cast<int>(key & 0xffff), static_cast<int>(key >> 32 & 0xffff),
                           static_cast<int>(key >> 16 & 0xffff)) *
                      TILE);
  return corners;
}

int64_t VoxelGrid::countFilled() const {
  int64_t n = 0;
  for (const auto& entry : tiles)
    if (entry.second != nullptr)
      n += static_cast<int64_t>(
          std::count_if(entry.second->begin(), entry.second->end(), [](uint8_t v) { return v != 0; }));
  return n;
}
