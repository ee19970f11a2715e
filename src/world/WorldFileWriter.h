#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Little-endian writer of world files, field by field. With a file it
// writes through a buffer and remembers any failed write; without one it
// keeps every byte in memory.
class WorldFileWriter {
 public:
  explicit WorldFileWriter(FILE* file = nullptr);
  WorldFileWriter(const WorldFileWriter&) = delete;
  WorldFileWriter& operator=(const WorldFileWriter&) = delete;

  void writeInt32(int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                        static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    writeBytes(bytes, 4);
  }
  void writeFloat(float value);
  void writeByte(uint8_t value) { writeBytes(&value, 1); }
  void writeBytes(const void* data, size_t count);
  void writePoints(const Float3* points, size_t count);

  // Hands the buffered bytes to the file (nothing in memory mode); false once
  // any write failed.
  bool flush();
  bool hasFailed() const { return failed; }
  // Everything written, in memory mode.
  const std::vector<uint8_t>& bytes() const { return buffer; }
  // In memory mode, the offset after every field written (for tests that
  // cut a file at each field boundary).
  void recordFieldEnds() { recording = true; }
  const std::vector<size_t>& getFieldEnds() const { return fieldEnds; }

 private:
  FILE* file = nullptr;
  std::vector<uint8_t> buffer;
  bool failed = false;
  bool recording = false;
  std::vector<size_t> fieldEnds;
};
