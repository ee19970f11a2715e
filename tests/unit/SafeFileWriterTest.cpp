/*
 * Checks that a save replaces its target whole or leaves the old content, and which temporaries
 * and backups remain in the folder afterwards. The tests save through SafeFileWriter or
 * writeFileAtomically in a scratch folder, then compare the folder's names and the files' content
 * with what is expected. Temporaries carry the id of the process that writes them, so forked
 * children supply ids of processes that have ended. A child must be waited for before its id is
 * used that way.
 */
#include "core/SafeFileWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// GoogleTest makes a new fixture for each test, so each starts with its own scratch folder and no
// files from another test.
class SafeFileWriterTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratch.pathOf(name); }

  void writeFile(const std::string& name, const std::string& content) const {
    std::ofstream out(path(name), std::ios::binary);
    out << content;
  }

  std::string readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The names in a folder that must exist, the scratch folder itself when sub is empty. A set
  // makes comparisons independent of the order readdir gives.
  std::set<std::string> entries(const std::string& sub = "") const {
    std::set<std::string> names;
    DIR* dir = opendir(sub.empty() ? scratch.path().c_str() : path(sub).c_str());
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
  }

  ScopedScratchFolder scratch;
};

// The pid of a process that has ended and been waited for.
int endedPid() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stdio buffers copied from the test process, which would
  // otherwise run or be written twice.
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is waited for, an ended child keeps its entry in the process table and its id still
  // looks in use.
  waitpid(child, &status, 0);
  return static_cast<int>(child);
}

// The name a writer gives its temporary: "f.dat" saved by process 123 gives "f.dat.123.saving".
std::string temporaryOf(const std::string& name, int pid) { return name + "." + std::to_string(pid) + ".saving"; }

TEST_F(SafeFileWriterTest, OnlyTemporariesOfEndedProcessesOfTheSameTargetAreRemoved) {
  const int ended = endedPid();
  const std::string dead = std::to_string(ended);
  struct Case {
    std::string name;
    bool removed;
  };
  // Only the exact spelling a save writes may match, so a leading 0 or + is refused although a
  // number parser could accept it. 4294967297 is 2^32 + 1, which would turn into process 1 if cut
  // to 32 bits.
  const std::vector<Case> cases = {
      {temporaryOf("f.dat", ended), true},
      {temporaryOf("f.dat", static_cast<int>(getppid())), false},  // its save may be running
      {temporaryOf("f.dat", static_cast<int>(getpid())), false},
      {temporaryOf("g.dat", ended), false},
      {temporaryOf("xf.dat", ended), false},
      {temporaryOf("f.da", ended), false},
      {temporaryOf("f.dat", ended) + ".old", false},
      {"f.dat." + dead, false},
      {"f.dat.0" + dead + ".saving", false},
      {"f.dat.+" + dead + ".saving", false},
      {"f.dat." + dead + "x.saving", false},
      {"f.dat..saving", false},
      {"f.dat.0.saving", false},
      {"f.dat.4294967297.saving", false},
      {"f.dat.99999999999.saving", false},
      {"f.dat", false},
  };
  for (const Case& c : cases) writeFile(c.name, "x");
  // A folder of the same name is not a file a save wrote.
  const std::string deadFolder = temporaryOf("f.dat", endedPid());
  ASSERT_EQ(mkdir(path(deadFolder).c_str(), 0755), 0);

  // Of all these entries only the first case is removed; the folder is neither removed nor
  // counted.
  EXPECT_EQ(SafeFileWriter::removeStaleTemporaries(path("f.dat")), 1);
  const std::set<std::string> left = entries();
  for (const Case& c : cases) EXPECT_EQ(left.count(c.name), c.removed ? 0u : 1u) << c.name;
  EXPECT_EQ(left.count(deadFolder), 1u);

  // A name without a folder looks in the working folder; a name with one
  // only there.
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  writeFile("sub/" + temporaryOf("f.dat", ended), "x");
  // The same name one folder up shows that the search stays in the target's own folder.
  writeFile(temporaryOf("f.dat", ended), "x");
  EXPECT_EQ(SafeFileWriter::removeStaleTemporaries(path("sub/f.dat")), 1);
  EXPECT_EQ(entries("sub"), std::set<std::string>());
  EXPECT_EQ(entries().count(temporaryOf("f.dat", ended)), 1u);
  // getcwd allocates the buffer here, hence the free below. The working folder belongs to the
  // whole process, so it is put back before other tests run.
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(path("sub").c_str()), 0);
  writeFile("sub/" + temporaryOf("f.dat", ended), "x");
  EXPECT_EQ(SafeFileWriter::removeStaleTemporaries("f.dat"), 1);
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
  EXPECT_EQ(entries("sub"), std::set<std::string>());
}

// A save killed after writing part of its temporary leaves the old file;
// the next save, by another process, replaces the file and removes that
// temporary.
TEST_F(SafeFileWriterTest, TheNextSaveRemovesTheTemporaryOfAKilledSave) {
  writeFile("slot.sav", "old");
  const pid_t child = fork();
  if (child == 0) {
    SafeFileWriter writer(path("slot.sav"));
    std::fputs("half of the new", writer.stream());
    // SIGKILL discards what is still in the stdio buffer; without the flush the temporary would be
    // left empty.
    std::fflush(writer.stream());
    // This signal cannot be caught, so the writer's destructor never gets to remove the temporary.
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const std::string left = temporaryOf("slot.sav", static_cast<int>(child));
  EXPECT_EQ(entries(), (std::set<std::string>{"slot.sav", left}));
  EXPECT_EQ(readFile(left), "half of the new");
  EXPECT_EQ(readFile("slot.sav"), "old");

  // The child has been waited for above, so its id counts as ended when this save looks for stale
  // temporaries.
  EXPECT_TRUE(writeFileAtomically(path("slot.sav"), Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(entries(), std::set<std::string>{"slot.sav"});
  EXPECT_EQ(readFile("slot.sav"), "new");
}

TEST_F(SafeFileWriterTest, AWriterNotCommittedLeavesTheOldFile) {
  writeFile("f.dat", "old");
  {
    SafeFileWriter writer(path("f.dat"));
    ASSERT_NE(writer.stream(), nullptr);
    std::fputs("new", writer.stream());
    // While the writer lives, the new content sits in a temporary beside the untouched target;
    // leaving the block without a commit removes it.
    EXPECT_EQ(entries(), (std::set<std::string>{"f.dat", temporaryOf("f.dat", static_cast<int>(getpid()))}));
  }
  EXPECT_EQ(entries(), std::set<std::string>{"f.dat"});
  EXPECT_EQ(readFile("f.dat"), "old");

  SafeFileWriter writer(path("f.dat"));
  std::fputs("new", writer.stream());
  EXPECT_TRUE(writer.commit());
  EXPECT_EQ(writer.failedStep(), SafeFileWriter::Step::None);
  EXPECT_EQ(readFile("f.dat"), "new");
  // The writer still exists here, so the commit itself must have taken the temporary away, not the
  // destructor.
  EXPECT_EQ(entries(), std::set<std::string>{"f.dat"});
}

TEST_F(SafeFileWriterTest, FailuresAreReportedAndLeaveNoTemporary) {
  struct Case {
    const char* name;
    std::string expected;
  };
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  const std::string pid = std::to_string(getpid());
  // The two cases fail at different steps: a folder as the target lets the temporary be created
  // but not renamed over it, while a missing parent folder stops the creation.
  const std::vector<Case> cases = {
      {"folder", "ERROR : '" + path("folder") + "' was not written: could not replace '" + path("folder") +
                     "': Is a directory\n"},
      {"missing/f.dat", "ERROR : '" + path("missing/f.dat") + "' was not written: could not create '" +
                            path("missing/f.dat") + "." + pid + ".saving': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(writeFileAtomically(path(c.name), Bytes{1, 2}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
  }
  EXPECT_EQ(entries(), std::set<std::string>{"folder"});
  EXPECT_EQ(entries("folder"), std::set<std::string>());
}

// Equal inode numbers within one folder mean the same file under two names, which equal content
// could not prove. 0 stands for a failed stat.
ino_t inodeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Saves content with a backup beside the target. The outcome is copied out before the writer goes,
// so callers can tell a failed save from one that only lost its backup.
bool saveKeeping(const std::string& target, const std::string& content, SafeFileWriter::Step& failed,
                 bool& backupKept) {
  SafeFileWriter writer(target);
  writer.keepReplacedAs(target + ".bak");
  if (writer.stream() != nullptr) std::fputs(content.c_str(), writer.stream());
  const bool committed = writer.commit();
  failed = writer.failedStep();
  backupKept = writer.backupKept();
  return committed;
}

// The file a commit replaces becomes the backup: the same file (a hard
// link, no copy), replaced by each later save; without a file before, no
// backup. Stale links of killed saves go like the temporaries.
TEST_F(SafeFileWriterTest, TheReplacedFileIsKeptAsTheBackupWithoutACopy) {
  SafeFileWriter::Step failed;
  bool kept = false;
  const std::string target = path("world.dat");
  ASSERT_TRUE(saveKeeping(target, "first", failed, kept));
  EXPECT_EQ(entries(), std::set<std::string>{"world.dat"});
  // Noted before the second save, because that save puts another file under the target's name.
  const ino_t first = inodeOf(target);
  // Named after the backup, not the target, so the next save has to clear both kinds of leftovers.
  writeFile(temporaryOf("world.dat.bak", endedPid()), "stale");
  ASSERT_TRUE(saveKeeping(target, "second", failed, kept));
  EXPECT_TRUE(kept);
  EXPECT_EQ(readFile("world.dat"), "second");
  EXPECT_EQ(readFile("world.dat.bak"), "first");
  EXPECT_EQ(inodeOf(path("world.dat.bak")), first);
  EXPECT_EQ(entries(), (std::set<std::string>{"world.dat", "world.dat.bak"}));
  // Only one older version is kept: "second" moves into the backup and "first" is gone.
  ASSERT_TRUE(saveKeeping(target, "third", failed, kept));
  EXPECT_EQ(readFile("world.dat.bak"), "second");
  EXPECT_EQ(entries(), (std::set<std::string>{"world.dat", "world.dat.bak"}));
}

// A commit that cannot make the backup's link fails before the target is
// touched: both stay as they were. One whose backup cannot be renamed into
// place has saved the target and leaves the backup as it was.
TEST_F(SafeFileWriterTest, ABackupThatCannotBeMadeLeavesBothFiles) {
  SafeFileWriter::Step failed;
  bool kept = false;
  const std::string target = path("world.dat");
  writeFile("world.dat", "old");
  writeFile("world.dat.bak", "older");
  // The link's name is taken by a folder that cannot be removed.
  const std::string linkName = temporaryOf("world.dat.bak", static_cast<int>(getpid()));
  ASSERT_EQ(mkdir(path(linkName).c_str(), 0755), 0);
  // A folder with something in it can be removed neither by unlink nor by rmdir.
  writeFile(linkName + "/x", "x");
  EXPECT_FALSE(saveKeeping(target, "new", failed, kept));
  EXPECT_EQ(failed, SafeFileWriter::Step::Backup);
  EXPECT_EQ(readFile("world.dat"), "old");
  EXPECT_EQ(readFile("world.dat.bak"), "older");
  EXPECT_EQ(entries(), (std::set<std::string>{"world.dat", "world.dat.bak", linkName}));
  // The file goes first, as rmdir takes only empty folders. With the name free again, the next
  // save gets past the link step.
  ASSERT_EQ(unlink(path(linkName + "/x").c_str()), 0);
  ASSERT_EQ(rmdir(path(linkName).c_str()), 0);

  // The backup's name is a folder with content.
  ASSERT_EQ(unlink(path("world.dat.bak").c_str()), 0);
  ASSERT_EQ(mkdir(path("world.dat.bak").c_str(), 0755), 0);
  writeFile("world.dat.bak/x", "x");
  // The commit succeeds although the backup failed, since the target was already replaced; only
  // backupKept tells the difference.
  EXPECT_TRUE(saveKeeping(target, "new", failed, kept));
  EXPECT_FALSE(kept);
  EXPECT_EQ(readFile("world.dat"), "new");
  EXPECT_EQ(entries("world.dat.bak"), std::set<std::string>{"x"});
  EXPECT_EQ(entries(), (std::set<std::string>{"world.dat", "world.dat.bak"}));
}

}  // namespace
