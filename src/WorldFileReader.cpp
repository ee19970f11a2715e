/*
 * Hands out the bytes of a world file in order, through a buffer over an open file or straight
 * from memory. pos and end bound the bytes ready for use, fileLeft counts those still in the file.
 * The readers drain that window and call refill once it is empty, after checking that the data can
 * cover the request.
 */
#include "WorldFileReader.h"

#include "Fatal.h"

#include <algorithm>

WorldFileReader::WorldFileReader(FILE* file_, int64_t size) : file(file_), fileLeft(size) {
  CHECK(file != nullptr && size >= 0);
  // Never more than the file: a small world needs no full-size buffer.
  buffer.resize(static_cast<size_t>(std::min<int64_t>(BUFFER_SIZE, std::max<int64_t>(size, 1))));
  pos = end = buffer.data();
}

WorldFileReader::WorldFileReader(const uint8_t* data, size_t size) : pos(data), end(data + size) {
  CHECK(data != nullptr || size == 0);
}

// Moves the unread tail to the front and fills up behind it, so a record cut by the buffer's end
// becomes contiguous.
void WorldFileReader::refill(size_t wanted) {
  size_t kept = static_cast<size_t>(end - pos);
  CHECK_MSG(static_cast<int64_t>(kept) + fileLeft >= static_cast<int64_t>(wanted),
            "the world file ends inside a record");
  CHECK(wanted <= buffer.size() && file != nullptr);
  // The two ranges can overlap, hence memmove. With 5 bytes kept in a 100-byte buffer, at most 95
  // new ones follow.
  std::memmove(buffer.data(), pos, kept);
  size_t room = buffer.size() - kept;
  size_t toRead = static_cast<size_t>(std::min<int64_t>(fileLeft, static_cast<int64_t>(room)));
  size_t got = std::fread(buffer.data() + kept, 1, toRead, file);
  CHECK_MSG(got == toRead, "the world file could not be read to its end");
  fileLeft -= static_cast<int64_t>(got);
  pos = buffer.data();
  end = buffer.data() + kept + got;
}

// Clips the request at the end of the data and returns the shorter length instead of failing.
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
  // Dividing keeps count * 12 from overflowing, and a bad count stops before resize allocates.
  // With 31 bytes left, 2 points pass and 3 fail.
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

void WorldFileReader::skip(int64_t count) {
  CHECK_MSG(count >= 0 && count <= remaining(), "the world file ends inside a record");
  // Passes through the buffer instead of seeking, so fileLeft stays in step with the file
  // position.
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
  // Multiplied in 64 bits. 1000 records of 12 bytes need 12000 bytes after the count itself.
  CHECK_MSG(static_cast<int64_t>(count) * recordSize <= remaining(), what);
  return count;
}
