#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The undo history's file: one private file in a folder (the system's
// temporary folder unless told), "cubeworld-undo-<pid>-XXXXXX", made on
// first use with mode 0600 and O_EXCL, removed when its owner ends or the
// process exits through exit(). Steps are records: appended, read back,
// released (their space given back to the file system). The files that runs
// which no longer exist left behind are found by the pid in their names.
class HistoryFile {
 public:
  struct Record {
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t checksum = 0;
  };

  static constexpr const char* NAME_PREFIX = "cubeworld-undo-";
  static constexpr uint64_t MAX_DISK_BUDGET = uint64_t(8) << 30;

  // An empty folder means the system's temporary folder.
  explicit HistoryFile(const std::string& folder = std::string());
  // Closes (and removes) the file; the next record makes one in `folder`.
  void moveTo(const std::string& folder);
  ~HistoryFile();
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  // Makes the file on the first call; false when it cannot be made (the
  // reason is logged once).
  bool open();
  bool isOpen() const { return fd >= 0; }
  const std::string& path() const { return filePath; }
  const std::string& folderName() const { return folder; }

  // Appends the bytes as one record; false, with nothing kept, when they
  // cannot be written.
  bool append(const std::vector<uint8_t>& bytes, Record& record);
  // The bytes of a record; false when they cannot be read or are not what
  // was written.
  bool read(const Record& record, std::vector<uint8_t>& bytes) const;
  void release(const Record& record);
  // The bytes of the records not released.
  uint64_t liveBytes() const { return live; }
  // The smaller of 8 GB and half the free space of the folder now.
  uint64_t defaultBudget() const;

  // TMPDIR when set, else /tmp.
  static std::string systemTemporaryFolder();
  // Removes the history files of processes that no longer run; returns
  // how many were removed.
  static int removeLeftovers(const std::string& folder);

 private:
  void close();

  std::string folder;
  std::string filePath;
  int fd = -1;
  bool openFailed = false;
  uint64_t end = 0;
  uint64_t live = 0;
  // Offsets and lengths of the records not released.
  std::map<uint64_t, uint64_t> records;
};
