#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Replaces a file only once its new content is complete and on disk, so a
// failure or a kill at any instant leaves either the old file or the new
// one. The content goes to a temporary file beside the target,
// "<name>.<pid>.saving"; `commit` flushes it, syncs it to disk, closes it,
// renames it over the target and syncs the folder so the rename lasts too.
// A temporary that is not committed is removed with the writer. Creating a
// writer first removes the temporaries of the same target that saves of
// processes which no longer run left behind.
class SafeFileWriter {
 public:
  // The step that failed; each caller words its own report.
  enum class Step { None, Create, Open, Write, SyncToDisk, Close, Backup, Replace };

  explicit SafeFileWriter(const std::string& fileName);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // The commit keeps the file it replaces as `backupName`, without copying
  // it: a hard link to it is made beside the temporary before the rename and
  // renamed over `backupName` after it. A commit that fails leaves the
  // target and the backup as they were; one that cannot make the link
  // fails (Step::Backup) before the target is touched.
  void keepReplacedAs(const std::string& backupName);
  // After a commit that replaced the target: false when the backup could
  // not be renamed into place (the target holds the new content; the
  // backup is as it was), with the reason.
  bool backupKept() const { return backupRenameErrno == 0; }
  std::string backupFailureReason() const;

  // The temporary file, open for writing; null once creating it failed.
  FILE* stream() const { return file; }
  // True when the target now holds what was written to the stream.
  bool commit();

  Step failedStep() const { return failed; }
  // The system's text for the error of the failed step.
  std::string failureReason() const;
  const std::string& targetName() const { return target; }
  const std::string& temporaryName() const { return temporary; }

  // The name a save of process `pid` writes first.
  static std::string temporaryNameOf(const std::string& fileName, int pid);
  // Removes the regular files named as the temporary of `fileName` of a
  // process that no longer runs; returns how many were removed.
  static int removeStaleTemporaries(const std::string& fileName);

 private:
  void fail(Step step);
  bool closeFile();

  bool linkBackup(bool& linked);

  std::string target;
  std::string temporary;
  std::string backup;
  int backupRenameErrno = 0;
  FILE* file = nullptr;
  Step failed = Step::None;
  int failedErrno = 0;
};

// Writes the bytes through a SafeFileWriter. A failure is reported on
// standard error ("ERROR : ") and gives false.
bool writeFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes);
