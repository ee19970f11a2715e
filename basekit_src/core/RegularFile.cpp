/*
 * Opens a path without blocking, checks the opened descriptor itself rather than the name, and
 * wraps it in a stdio stream the object owns. Both readAll overloads share one template that reads
 * from the stream's current position.
 */
#include "core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

RegularFile::RegularFile(const std::string& path, int extraOpenFlags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraOpenFlags);
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // close may change errno, so the earlier value is put back afterwards.
    const int savedErrno = errno;
    ::close(fd);
    openState = State::NotRegular;
    errno = savedErrno;
    return;
  }
  // Reads of a regular file never wait; the flag only matters for others.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor to be closed here, and the state stays CannotOpen.
  if (file == nullptr) {
    ::close(fd);
    return;
  }
  openState = State::Open;
  fileSize = static_cast<int64_t>(info.st_size);
}

RegularFile::~RegularFile() { close(); }

void RegularFile::close() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
}

namespace {

template <class Bytes>
bool readRest(std::FILE* file, Bytes& bytes) {
  if (file == nullptr) return false;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread gives 0 at the end and on an error alike; ferror tells them apart. Bytes are appended,
  // and those read before an error remain.
  return std::ferror(file) == 0;
}

}  // namespace

bool RegularFile::readAll(std::vector<uint8_t>& bytes) { return readRest(file, bytes); }

bool RegularFile::readAll(std::string& bytes) { return readRest(file, bytes); }
