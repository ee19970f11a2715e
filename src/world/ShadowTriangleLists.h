#pragma once

#include "core/BasicVector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

// The six shadow triangle lists of a zone (axis order: -x, +x, -y, +y, -z,
// +z; every three points one triangle, relative to the zone centre), kept in
// one block: a zone without shadows holds a null pointer and allocates
// nothing, a zone with shadows one block for all its faces. A value type
// (copying copies the points). Lists are read through a view and replaced
// whole.
class ShadowTriangleLists {
 public:
  static constexpr size_t NB_FACES = 6;

  // The points of one face, valid until the lists change.
  class Face {
   public:
    Face(const Float3* first_, size_t size_) : first(first_), count(size_) {}
    const Float3* begin() const { return first; }
    const Float3* end() const { return first + count; }
    const Float3* data() const { return first; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Float3& operator[](size_t i) const { return first[i]; }
    std::vector<Float3> toVector() const { return std::vector<Float3>(begin(), end()); }
    bool operator==(const Face& other) const;
    bool operator!=(const Face& other) const { return !(*this == other); }

   private:
    const Float3* first;
    size_t count;
  };

  ShadowTriangleLists() = default;
  ShadowTriangleLists(const ShadowTriangleLists& other);
  ShadowTriangleLists& operator=(const ShadowTriangleLists& other);
  ShadowTriangleLists(ShadowTriangleLists&&) noexcept = default;
  ShadowTriangleLists& operator=(ShadowTriangleLists&&) noexcept = default;

  Face operator[](size_t face) const;
  // Replaces one face's list.
  void set(size_t face, const Float3* points, size_t count);
  void set(size_t face, const std::vector<Float3>& points) { set(face, points.data(), points.size()); }
  void set(size_t face, std::initializer_list<Float3> points) { set(face, points.begin(), points.size()); }
  // Replaces all six lists: counts per face, then the points of all faces
  // in face order from `points` (any input iterator giving Float3).
  template <typename PointIterator>
  void assign(const std::array<size_t, NB_FACES>& counts, PointIterator points);
  // The same, each face filled by fill(face, storage): `storage` has room
  // for counts[face] points that fill must create (placement new, or a byte
  // copy of packed floats), in order.
  template <typename FillFace>
  void assignFaces(const std::array<size_t, NB_FACES>& counts, FillFace fill);
  // All six lists empty; frees the block.
  void clear() { block.reset(); }
  bool empty() const { return block == nullptr; }
  size_t totalSize() const { return block == nullptr ? 0 : block->ends[NB_FACES - 1]; }
  // Heap bytes held (the block), for memory accounting.
  size_t byteSize() const { return block == nullptr ? 0 : sizeof(Block) + totalSize() * sizeof(Float3); }

 private:
  // Header of a block; the points of all faces follow it, in face order.
  struct Block {
    // Index one past the last point of each face.
    std::array<uint32_t, NB_FACES> ends;
  };
  struct BlockDeleter {
    void operator()(Block* b) const;
  };

  // A block for these counts whose points are not constructed yet (null when
  // every count is 0).
  static std::unique_ptr<Block, BlockDeleter> allocate(const std::array<size_t, NB_FACES>& counts);
  static Float3* pointsOf(Block* b);
  static const Float3* pointsOf(const Block* b);

  std::unique_ptr<Block, BlockDeleter> block;
};

template <typename FillFace>
void ShadowTriangleLists::assignFaces(const std::array<size_t, NB_FACES>& counts, FillFace fill) {
  std::unique_ptr<Block, BlockDeleter> fresh = allocate(counts);
  if (fresh != nullptr) {
    Float3* out = pointsOf(fresh.get());
    for (size_t face = 0; face < NB_FACES; ++face) {
      if (counts[face] > 0) fill(face, out);
      out += counts[face];
    }
  }
  block = std::move(fresh);
}

template <typename PointIterator>
void ShadowTriangleLists::assign(const std::array<size_t, NB_FACES>& counts, PointIterator points) {
  assignFaces(counts, [&](size_t face, Float3* storage) {
    for (size_t i = 0; i < counts[face]; ++i, ++points) new (storage + i) Float3(*points);
  });
}
