#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

inline int32_t decodeInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

inline float decodeFloat(const uint8_t* p) {
  int32_t bits = decodeInt32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Creates `count` points in uninitialised storage from packed little-endian
// floats, three per point.
inline void decodePoints(const uint8_t* bytes, size_t count, Float3* storage) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A point is three plain floats, stored as the file stores them.
  static_assert(sizeof(Float3) == 12, "a point is three packed floats");
  std::memcpy(static_cast<void*>(storage), bytes, count * sizeof(Float3));
#else
  for (size_t i = 0; i < count; ++i, bytes += 12)
    new (storage + i) Float3(decodeFloat(bytes), decodeFloat(bytes + 4), decodeFloat(bytes + 8));
#endif
}

// Little-endian reader of world files. Every read is checked: a file that
// ends inside a field, or a count or length that is negative or names more
// bytes than the file has left, ends the process with the fatal report.
class WorldFileReader {
 public:
  // Reads `size` bytes of `file` from its current position, through a buffer.
  WorldFileReader(FILE* file, int64_t size);
  // Reads bytes held in memory (not copied; they must outlive the reader).
  WorldFileReader(const uint8_t* data, size_t size);
  WorldFileReader(const WorldFileReader&) = delete;
  WorldFileReader& operator=(const WorldFileReader&) = delete;

  // Bytes not yet consumed.
  int64_t remaining() const { return static_cast<int64_t>(end - pos) + fileLeft; }
  // Offset of the next byte to consume, from the start of the file or block
  // (where reading stopped, after a refusal).
  int64_t offset() const { return startOffset + size - remaining(); }

  // Up to `count` bytes; returns how many there were (no report).
  size_t readAvailable(void* out, size_t count);

  int32_t readInt32() { return decodeInt32(take(4)); }
  float readFloat() { return decodeFloat(take(4)); }
  uint8_t readByte() { return *take(1); }
  void readBytes(void* out, size_t count);
  // Replaces the list by `count` points of three floats each.
  void readPoints(std::vector<Float3>& out, size_t count);
  void skip(int64_t count) {
    if (count >= 0 && count <= end - pos)
      pos += count;
    else
      skipBeyondBuffer(count);
  }

  // A signed 32-bit count of records of at least `recordSize` bytes each: it
  // must be 0 or more and the records must fit in the bytes left.
  int32_t readCount(int64_t recordSize, const char* what);

  // The bytes already buffered, not consumed: a record that lies entirely
  // among them can be scanned before it is consumed.
  const uint8_t* buffered() const { return pos; }
  size_t nbBuffered() const { return static_cast<size_t>(end - pos); }

  // `count` contiguous bytes (at most the buffer size), consumed.
  const uint8_t* take(size_t count) {
    if (static_cast<size_t>(end - pos) < count) refill(count);
    const uint8_t* p = pos;
    pos += count;
    return p;
  }

  static constexpr size_t BUFFER_SIZE = 1 << 20;

 private:
  void refill(size_t wanted);
  void skipBeyondBuffer(int64_t count);

  FILE* file = nullptr;
  std::vector<uint8_t> buffer;
  const uint8_t* pos = nullptr;
  const uint8_t* end = nullptr;
  // Bytes still in the file beyond the buffer.
  int64_t fileLeft = 0;
  // Offset in the file of the next byte read into the buffer.
  uint64_t filePosition = 0;
  int64_t startOffset = 0;
  int64_t size = 0;
};
