/*
 * Encodes world data as little-endian bytes in one buffer, handed to the file whenever it reaches
 * FLUSH_SIZE and simply growing when there is no file. The owner must call flush after the last
 * field, since destruction does not write the tail.
 */
#include "world/WorldFileWriter.h"

#include <cstring>

namespace {

constexpr size_t FLUSH_SIZE = 1 << 20;

}  // namespace

WorldFileWriter::WorldFileWriter(FILE* file_) : file(file_) {}

void WorldFileWriter::writeFloat(float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  writeInt32(bits);
}

void WorldFileWriter::writeBytes(const void* data, size_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  buffer.insert(buffer.end(), bytes, bytes + count);
  if (recording) fieldEnds.push_back(buffer.size());
  if (file != nullptr && buffer.size() >= FLUSH_SIZE) flush();
}

void WorldFileWriter::writePoints(const Float3* points, size_t count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  writeBytes(points, count * 12);
#else
  for (size_t i = 0; i < count; ++i)
    for (int a = 0; a < 3; ++a) writeFloat(points[i][a]);
#endif
}

bool WorldFileWriter::flush() {
  if (file == nullptr) return !failed;
  if (!buffer.empty() && !failed) {
    if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) failed = true;
  }
  // Emptied even after a failed write, so a file that stopped accepting data cannot make the
  // buffer grow.
  buffer.clear();
  return !failed;
}
