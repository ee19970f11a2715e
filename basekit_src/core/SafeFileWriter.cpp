/*
 * Saves a file by writing a temporary beside it and renaming that over the target. The constructor
 * clears leftovers and opens the temporary, the caller writes to the stream, and commit carries
 * out the remaining steps in order. The first step that fails is recorded with its errno, and
 * later steps are skipped, except that the stream is still closed. keepReplacedAs has to be called
 * before commit to have an effect. writeFileAtomically runs the whole sequence and turns the
 * recorded step into a message.
 */
#include "core/SafeFileWriter.h"

#include "core/Fatal.h"
#include "core/LeftoverFiles.h"
#include "core/Support.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char TEMPORARY_SUFFIX[] = ".saving";

// The folder part of a name, with its final '/', or "" for the working folder.
std::string folderPrefix(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// The pid in a name "<base>.<pid>.saving" as this writer spells it, or 0
// for any other name.
int pidOfTemporary(const std::string& name, const std::string& base) {
  const size_t suffixLength = sizeof TEMPORARY_SUFFIX - 1;
  const size_t prefixLength = base.size() + 1;
  // The length test comes first: it demands at least one character between the dots and keeps the
  // index and the suffix position in range. With base "a.txt", the name "a.txt.123.saving" has 16
  // characters, less 6 for the prefix and 7 for the suffix, which leaves "123".
  if (name.size() <= prefixLength + suffixLength || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.' || name.compare(name.size() - suffixLength, suffixLength, TEMPORARY_SUFFIX) != 0)
    return 0;
  return pidOfDigits(name.substr(prefixLength, name.size() - prefixLength - suffixLength));
}

// Makes a finished rename last: the folder entry reaches the disk too.
void syncFolder(const std::string& fileName) {
  // Errors are ignored here, because the rename has already taken place and the new content is
  // under the target's name.
  const std::string folder = folderPrefix(fileName);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string SafeFileWriter::temporaryNameOf(const std::string& fileName, int pid) {
  return fileName + "." + intToString(pid) + TEMPORARY_SUFFIX;
}

int SafeFileWriter::removeStaleTemporaries(const std::string& fileName) {
  const std::string folder = folderPrefix(fileName);
  const std::string base = fileName.substr(folder.size());
  return removeFilesOfEndedProcesses(
      folder, [&](const std::string& name) { return pidOfTemporary(name, base); }, false);
}

SafeFileWriter::SafeFileWriter(const std::string& fileName)
    : target(fileName), temporary(temporaryNameOf(fileName, static_cast<int>(getpid()))) {
  // This process is running, so a temporary under its own pid is not removed here; O_TRUNC below
  // empties it instead.
  removeStaleTemporaries(fileName);
  // A link put where the temporary goes is not followed out of the folder.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    fail(Step::Create);
    return;
  }
  file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    // Recorded before the clean-up calls, which could overwrite errno.
    fail(Step::Open);
    ::close(fd);
    std::remove(temporary.c_str());
  }
}

SafeFileWriter::~SafeFileWriter() {
  // The stream is still open only when commit was not reached, so the unfinished temporary is
  // dropped and the target is not touched.
  if (file != nullptr) {
    closeFile();
    std::remove(temporary.c_str());
  }
}

void SafeFileWriter::fail(Step step) {
  // Reads errno as the failing call left it, so nothing that may change it can run between that
  // call and this one.
  failedErrno = errno;
  failed = step;
}

bool SafeFileWriter::closeFile() {
  const bool closed = std::fclose(file) == 0;
  // fclose gives up the stream even when it reports an error, so the pointer is cleared either way
  // and cannot be closed twice.
  file = nullptr;
  return closed;
}

void SafeFileWriter::keepReplacedAs(const std::string& backupName) {
  backup = backupName;
  removeStaleTemporaries(backupName);
}

// A second name for the target's file beside the backup, to be renamed
// over it once the target is replaced; no target yet, nothing to keep.
bool SafeFileWriter::linkBackup(bool& linked) {
  linked = false;
  if (backup.empty()) return true;
  const std::string link = temporaryNameOf(backup, static_cast<int>(getpid()));
  // link refuses an existing name, so a leftover from an earlier attempt under this pid has to go
  // first.
  std::remove(link.c_str());
  if (::link(target.c_str(), link.c_str()) == 0) {
    linked = true;
    return true;
  }
  // ENOENT is the case of a first save: there is no old file to keep, and linked stays false.
  return errno == ENOENT;
}

bool SafeFileWriter::commit() {
  // Also reached on a second commit, since the first one closed the stream; the recorded step is
  // left as it was.
  if (file == nullptr) return false;
  // A write that failed earlier left the stream's error flag set.
  if (std::fflush(file) != 0 || std::ferror(file) != 0)
    fail(Step::Write);
  else if (::fsync(fileno(file)) != 0)
    fail(Step::SyncToDisk);
  // closeFile stands first in the condition so that it runs even after a failure, while the step
  // recorded earlier is kept as the cause.
  if (!closeFile() && failed == Step::None) fail(Step::Close);
  bool linked = false;
  // The link must exist before the rename below, which takes the target's name away from the old
  // file; without a second name its content would be lost.
  if (failed == Step::None && !linkBackup(linked)) fail(Step::Backup);
  if (failed == Step::None && std::rename(temporary.c_str(), target.c_str()) != 0) fail(Step::Replace);
  const std::string link = temporaryNameOf(backup, static_cast<int>(getpid()));
  if (failed != Step::None) {
    std::remove(temporary.c_str());
    if (linked) std::remove(link.c_str());
    return false;
  }
  // The target is already replaced at this point, so a failure is kept in its own errno field and
  // commit still returns true.
  if (linked && std::rename(link.c_str(), backup.c_str()) != 0) {
    backupRenameErrno = errno;
    std::remove(link.c_str());
  }
  syncFolder(target);
  return true;
}

std::string SafeFileWriter::backupFailureReason() const { return std::strerror(backupRenameErrno); }

std::string SafeFileWriter::failureReason() const { return std::strerror(failedErrno); }

namespace {

std::string describeFailure(const SafeFileWriter& writer) {
  const std::string quotedTemporary = "'" + writer.temporaryName() + "'";
  switch (writer.failedStep()) {
    case SafeFileWriter::Step::Create:
    case SafeFileWriter::Step::Open:
      return "could not create " + quotedTemporary + ": " + writer.failureReason();
    case SafeFileWriter::Step::Write:
    case SafeFileWriter::Step::SyncToDisk:
      return "could not write " + quotedTemporary + ": " + writer.failureReason();
    case SafeFileWriter::Step::Close:
      return "could not close " + quotedTemporary;
    case SafeFileWriter::Step::Backup:
      return "could not keep '" + writer.targetName() + "' as its backup: " + writer.failureReason();
    case SafeFileWriter::Step::Replace:
      return "could not replace '" + writer.targetName() + "': " + writer.failureReason();
    case SafeFileWriter::Step::None:
      break;
  }
  return std::string();
}

}  // namespace

bool writeFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  SafeFileWriter writer(fileName);
  if (writer.stream() != nullptr) {
    // The result of fwrite is not needed: a short write sets the stream's error flag, which commit
    // tests.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), writer.stream());
    writer.commit();
  }
  // Covers both a constructor that could not open the temporary and a commit that failed.
  if (writer.failedStep() == SafeFileWriter::Step::None) return true;
  showErrorMessage("'" + fileName + "' was not written: " + describeFailure(writer));
  return false;
}
