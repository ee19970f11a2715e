#include "world/WorldFileReader.h"

#include "core/Fatal.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t PAGE_SIZE = 4096;

}  // namespace

WorldFileReader::WorldFileReader(FILE* file_, int64_t size_) : file(file_), fileLeft(size_), size(size_) {
  CHECK(file != nullptr && size >= 0);
  const long start = std::ftell(file);
  filePosition = start > 0 ? static_cast<uint64_t>(start) : 0;
  startOffset = static_cast<int64_t>(filePosition);
  // Never more than the file (a small world needs no full-size buffer),
  // plus the slack that lets every read start at the file's page offset.
  buffer.resize(static_cast<size_t>(std::min<int64_t>(BUFFER_SIZE, std::max<int64_t>(size, 1))) + 2 * PAGE_SIZE);
  pos = end = buffer.data();
}

WorldFileReader::WorldFileReader(const uint8_t* data, size_t size_)
    : pos(data), end(data + size_), size(static_cast<int64_t>(size_)) {
  CHECK(data != nullptr || size == 0);
}

void WorldFileReader::refill(size_t wanted) {
  size_t kept = static_cast<size_t>(end - pos);
  CHECK_MSG(static_cast<int64_t>(kept) + fileLeft >= static_cast<int64_t>(wanted),
            "the world file ends inside a record");
  CHECK(wanted + 2 * PAGE_SIZE <= buffer.size() && file != nullptr);
  // The kernel copies a file several times slower into memory whose page
  // offset lies a few bytes above the file position's, so every read lands
  // at the file position's own page offset, after the bytes kept.
  uint8_t* base = buffer.data();
  size_t at = static_cast<size_t>((filePosition - reinterpret_cast<uintptr_t>(base)) % PAGE_SIZE);
  while (at < kept) at += PAGE_SIZE;
  std::memmove(base + at - kept, pos, kept);
  size_t room = buffer.size() - at;
  size_t toRead = static_cast<size_t>(std::min<int64_t>(fileLeft, static_cast<int64_t>(room)));
  size_t got = std::fread(base + at, 1, toRead, file);
  CHECK_MSG(got == toRead, "the world file could not be read to its end");
  fileLeft -= static_cast<int64_t>(got);
  filePosition += got;
  pos = base + at - kept;
  end = base + at + got;
}

size_t WorldFileReader::readAvailable(void* out, size_t count) {
  size_t n = static_cast<size_t>(std::min<int64_t>(remaining(), static_cast<int64_t>(count)));
  readBytes(out, n);
  return n;
}

void WorldFileReader::readBytes(void* out, size_t count) {
  CHECK_MSG(static_cast<int64_t>(count) <= remaining(), "the world file ends inside a record");
  uint8_t* target = static_cast<uint8_t*>(out);
  while (count > 0) {
    if (pos == end) refill(1);
    size_t n = std::min(count, static_cast<size_t>(end - pos));
    std::memcpy(target, pos, n);
    pos += n;
    target += n;
    count -= n;
  }
}

void WorldFileReader::readPoints(std::vector<Float3>& out, size_t count) {
  CHECK_MSG(count <= static_cast<size_t>(remaining()) / 12, "the world file ends inside a record");
  out.resize(count);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Three plain floats per point, stored as the file stores them.
  readBytes(out.data(), count * 12);
#else
  for (Float3& point : out) {
    const uint8_t* p = take(12);
    point = Float3(decodeFloat(p), decodeFloat(p + 4), decodeFloat(p + 8));
  }
#endif
}

void WorldFileReader::skipBeyondBuffer(int64_t count) {
  CHECK_MSG(count >= 0 && count <= remaining(), "the world file ends inside a record");
  while (count > 0) {
    if (pos == end) refill(1);
    int64_t n = std::min<int64_t>(count, end - pos);
    pos += n;
    count -= n;
  }
}

int32_t WorldFileReader::readCount(int64_t recordSize, const char* what) {
  int32_t count = readInt32();
  CHECK_MSG(count >= 0, what);
  CHECK_MSG(static_cast<int64_t>(count) * recordSize <= remaining(), what);
  return count;
}
