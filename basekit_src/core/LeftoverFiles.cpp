/*
 * Deletes files whose names carry the pid of a process that is gone. A callback from the caller
 * maps each folder entry to a pid, processHasEnded tests it, and the matching paths are unlinked
 * in a second pass, after the folder has been read.
 */
#include "core/LeftoverFiles.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int pidOfDigits(const std::string& digits) {
  if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
  long long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    // At most ten digits get here, so the value stays below 10^10; 4294967296 is held whole, then
    // refused by the INT_MAX test.
    pid = pid * 10 + (c - '0');
  }
  return pid <= INT_MAX ? static_cast<int>(pid) : 0;
}

// Signal 0 only probes. EPERM means the process exists under another user, so ESRCH alone counts
// as ended.
bool processHasEnded(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

int removeFilesOfEndedProcesses(const std::string& folder, const std::function<int(const std::string&)>& pidOfName,
                                bool ownOnly) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const int pid = pidOfName(entry->d_name);
    if (pid > 0 && processHasEnded(pid)) stale.push_back(prefix + entry->d_name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& path : stale) {
    struct stat info;
    // lstat does not follow a symbolic link, so a link fails the regular-file test and stays.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (!ownOnly || info.st_uid == ::getuid()) &&
        ::unlink(path.c_str()) == 0)
      ++removed;
  }
  return removed;
}
