#include "editor/HistoryFile.h"

#include "core/LeftoverFiles.h"
#include "core/Support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The files still open at exit: exit() after a fatal report destroys no
// editor, so they are removed here.
std::vector<std::string>& openFiles() {
  static std::vector<std::string> files;
  return files;
}

void removeOpenFiles() {
  for (const std::string& path : openFiles()) ::unlink(path.c_str());
}

void remember(const std::string& path) {
  static bool handlerInstalled = false;
  std::vector<std::string>& files = openFiles();
  if (!handlerInstalled) {
    // After the list exists, so that it is destroyed after the handler ran.
    handlerInstalled = true;
    std::atexit(removeOpenFiles);
  }
  files.push_back(path);
}

void forget(const std::string& path) {
  std::vector<std::string>& files = openFiles();
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

// Eight bytes at a time, the rest one by one.
uint64_t checksumOf(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  const uint64_t prime = 1099511628211ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * prime;
  }
  for (; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * prime;
  return hash;
}

// The pid in "cubeworld-undo-<pid>-XXXXXX", or 0.
int pidOfName(const std::string& name) {
  const std::string prefix = HistoryFile::NAME_PREFIX;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const size_t dash = name.find('-', prefix.size());
  if (dash == std::string::npos || name.size() - dash - 1 != 6) return 0;
  return pidOfDigits(name.substr(prefix.size(), dash - prefix.size()));
}

}  // namespace

HistoryFile::HistoryFile(const std::string& folder_) : folder(folder_.empty() ? systemTemporaryFolder() : folder_) {}

HistoryFile::~HistoryFile() { close(); }

void HistoryFile::moveTo(const std::string& folder_) {
  close();
  openFailed = false;
  folder = folder_.empty() ? systemTemporaryFolder() : folder_;
}

std::string HistoryFile::systemTemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] != '\0' ? std::string(tmp) : std::string("/tmp");
}

int HistoryFile::removeLeftovers(const std::string& folderName) {
  // The folder is shared: only this user's files.
  return removeFilesOfEndedProcesses(folderName, pidOfName, true);
}

bool HistoryFile::open() {
  if (fd >= 0) return true;
  if (openFailed) return false;
  std::string name = folder + "/" + NAME_PREFIX + intToString(static_cast<int>(::getpid())) + "-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  // mkstemp makes the file with O_EXCL and mode 0600.
  fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    openFailed = true;
    std::cout << "Undo history: no history file in " << folder << " (" << std::strerror(errno)
              << "), older steps stay in memory" << std::endl;
    return false;
  }
  filePath = buffer.data();
  remember(filePath);
  return true;
}

void HistoryFile::close() {
  if (fd < 0) return;
  ::close(fd);
  fd = -1;
  ::unlink(filePath.c_str());
  forget(filePath);
  records.clear();
  live = 0;
  end = 0;
}

bool HistoryFile::append(const std::vector<uint8_t>& bytes, Record& record) {
  if (!open()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(end + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (::ftruncate(fd, static_cast<off_t>(end)) != 0) {
        // The space stays taken until the next release; nothing refers to it.
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  record.offset = end;
  record.length = bytes.size();
  record.checksum = checksumOf(bytes);
  records[record.offset] = record.length;
  end += record.length;
  live += record.length;
  return true;
}

bool HistoryFile::read(const Record& record, std::vector<uint8_t>& bytes) const {
  if (fd < 0 || records.count(record.offset) == 0) return false;
  bytes.resize(static_cast<size_t>(record.length));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(record.offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return checksumOf(bytes) == record.checksum;
}

void HistoryFile::release(const Record& record) {
  const auto found = records.find(record.offset);
  if (fd < 0 || found == records.end()) return;
  live -= found->second;
  records.erase(found);
  // The file keeps its length up to the last record; the space of the
  // others goes back to the file system.
  const uint64_t lastEnd = records.empty() ? 0 : records.rbegin()->first + records.rbegin()->second;
  if (lastEnd < end) {
    end = lastEnd;
    if (::ftruncate(fd, static_cast<off_t>(end)) != 0) {
      // Kept longer than needed; the next append writes over it.
    }
    return;
  }
  if (::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(record.offset),
                  static_cast<off_t>(record.length)) != 0) {
    // A file system without holes keeps the space until the file shrinks.
  }
}

uint64_t HistoryFile::defaultBudget() const {
  struct statvfs info;
  if (::statvfs(folder.c_str(), &info) != 0) return 0;
  const uint64_t freeBytes = static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
  return std::min(MAX_DISK_BUDGET, freeBytes / 2);
}
