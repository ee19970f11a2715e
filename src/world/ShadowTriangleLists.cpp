/*
 * Stores six point lists as one heap block: a header of running end indices, then the points of
 * the faces back to back. Copying the lists and replacing one face both collect counts and points
 * and hand them to assign, which fills a new block before the old one is freed. The source points
 * may therefore lie in the block being replaced.
 */
#include "world/ShadowTriangleLists.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

bool ShadowTriangleLists::Face::operator==(const Face& other) const {
  return count == other.count && std::equal(begin(), end(), other.begin());
}

void ShadowTriangleLists::BlockDeleter::operator()(Block* b) const {
  // Header and points are trivially destructible.
  ::operator delete(static_cast<void*>(b));
}

std::unique_ptr<ShadowTriangleLists::Block, ShadowTriangleLists::BlockDeleter> ShadowTriangleLists::allocate(
    const std::array<size_t, NB_FACES>& counts) {
  // Running sums: counts 3, 0, 6, 0, 0, 3 give ends 3, 3, 9, 9, 9, 12, so face 2 spans 3 to 9 and
  // an empty face repeats the end before it.
  std::array<uint32_t, NB_FACES> ends{};
  uint64_t total = 0;
  for (size_t i = 0; i < NB_FACES; ++i) {
    total += counts[i];
    ends[i] = static_cast<uint32_t>(total);
  }
  if (total == 0) return nullptr;
  CHECK_MSG(total <= UINT32_MAX && counts[0] <= UINT32_MAX && counts[1] <= UINT32_MAX && counts[2] <= UINT32_MAX &&
                counts[3] <= UINT32_MAX && counts[4] <= UINT32_MAX,
            "too many shadow points in one zone");
  void* memory = ::operator new(sizeof(Block) + static_cast<size_t>(total) * sizeof(Float3));
  std::unique_ptr<Block, BlockDeleter> b(new (memory) Block{ends});
  return b;
}

Float3* ShadowTriangleLists::pointsOf(Block* b) {
  return std::launder(reinterpret_cast<Float3*>(reinterpret_cast<unsigned char*>(b) + sizeof(Block)));
}

const Float3* ShadowTriangleLists::pointsOf(const Block* b) {
  return std::launder(reinterpret_cast<const Float3*>(reinterpret_cast<const unsigned char*>(b) + sizeof(Block)));
}

ShadowTriangleLists::ShadowTriangleLists(const ShadowTriangleLists& other) { *this = other; }

ShadowTriangleLists& ShadowTriangleLists::operator=(const ShadowTriangleLists& other) {
  if (this == &other) return *this;
  std::array<size_t, NB_FACES> counts{};
  for (size_t i = 0; i < NB_FACES; ++i) counts[i] = other[i].size();
  // The null source is never read: an empty `other` gives six zero counts.
  const Float3* source = other.empty() ? nullptr : pointsOf(other.block.get());
  assign(counts, source);
  return *this;
}

ShadowTriangleLists::Face ShadowTriangleLists::operator[](size_t face) const {
  CHECK(face < NB_FACES);
  if (block == nullptr) return Face(nullptr, 0);
  // A face starts where the one before it ends; face 0 has none before it.
  const uint32_t first = face == 0 ? 0 : block->ends[face - 1];
  return Face(pointsOf(block.get()) + first, block->ends[face] - first);
}

void ShadowTriangleLists::set(size_t face, const Float3* points, size_t count) {
  CHECK(face < NB_FACES);
  // The new list may come from this block; the new block is filled first.
  std::array<size_t, NB_FACES> counts{};
  for (size_t i = 0; i < NB_FACES; ++i) counts[i] = i == face ? count : (*this)[i].size();
  std::vector<Float3> all;
  // The old total less the replaced list plus the new one is the exact final size, so filling
  // never reallocates.
  all.reserve(totalSize() - (*this)[face].size() + count);
  for (size_t i = 0; i < NB_FACES; ++i) {
    if (i == face)
      all.insert(all.end(), points, points + count);
    else
      all.insert(all.end(), (*this)[i].begin(), (*this)[i].end());
  }
  assign(counts, all.data());
}
