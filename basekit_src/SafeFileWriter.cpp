/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target. The
 * first failing step fills a failure text, and that text being empty is what lets the next step
 * run. On failure the temporary is removed, the reason is shown and false is returned.
 */
#include "SafeFileWriter.h"

#include "Fatal.h"
#include "Support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// write may take only part of the bytes, so the loop resumes at the first unwritten one. An
// interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
// spinning.
bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  // The process id keeps two processes saving the same file apart: "a.dat" saved by process 123
  // goes through "a.dat.123.saving".
  const std::string temporaryName = fileName + "." + intToString(static_cast<int>(getpid())) + ".saving";
  const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  std::string failure;
  if (fd < 0) {
    failure = "could not create '" + temporaryName + "': " + std::strerror(errno);
  } else {
    // The data must be on disk before the rename; otherwise a crash could leave the target name on
    // incomplete content.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) failure = "could not write '" + temporaryName + "': " + std::strerror(errno);
    // The descriptor is closed even after a failed write, but an earlier failure text is kept.
    if (::close(fd) != 0 && failure.empty()) failure = "could not close '" + temporaryName + "'";
    if (failure.empty() && std::rename(temporaryName.c_str(), fileName.c_str()) != 0)
      failure = "could not replace '" + fileName + "': " + std::strerror(errno);
    if (!failure.empty()) std::remove(temporaryName.c_str());
  }
  if (!failure.empty()) {
    showErrorMessage("'" + fileName + "' was not written: " + failure);
    return false;
  }
  return true;
}
