// Files are opened for reading only when they are regular files, and the
// open never waits: a named pipe without a writer, a device or a folder is
// refused at once.

#include "core/RegularFile.h"
#include "core/Support.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(RegularFile, ReadsARegularFileWhole) {
  const ScopedScratchFolder folder("regular");
  // The length of 5 keeps the zero byte and what follows it; built from the literal alone, the
  // string would end after "ab".
  const std::string path = folder.write("data.bin", std::string("ab\0cd", 5));
  RegularFile file(path);
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.size(), 5);
  ASSERT_NE(file.stream(), nullptr);
  EXPECT_EQ(std::fgetc(file.stream()), 'a');
  std::string rest;
  EXPECT_TRUE(file.readAll(rest));
  // readAll goes on from where the stream stands: fgetc has taken 'a', so four of the five bytes
  // are left.
  EXPECT_EQ(rest, std::string("b\0cd", 4));
  file.close();
  EXPECT_EQ(file.stream(), nullptr);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(file.readAll(bytes));
}

TEST(RegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  const ScopedScratchFolder folder("regular");
  const std::string pipe = folder.pathOf("pipe");
  // Opening a named pipe for reading normally blocks until a writer comes. None ever does here, so
  // an open that waits would hang the test rather than fail it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string target = folder.write("target", "x");
  const std::string link = folder.pathOf("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  using State = RegularFile::State;
  const struct {
    std::string path;
    int flags;
    State state;
    bool exists;  // what fileExists answers
  } cases[] = {
      {pipe, 0, State::NotRegular, false},
      {"/dev/zero", 0, State::NotRegular, false},
      {"/dev/null", 0, State::NotRegular, false},
      {folder.path(), 0, State::NotRegular, false},
      {folder.pathOf("absent"), 0, State::CannotOpen, false},
      {link, 0, State::Open, true},
      {link, O_NOFOLLOW, State::CannotOpen, true},
  };
  // fileExists is given no flags, so it follows the link. That is why the last case expects true
  // from it although O_NOFOLLOW makes the open itself fail.
  for (const auto& c : cases) {
    const RegularFile file(c.path, c.flags);
    EXPECT_EQ(file.state(), c.state) << c.path;
    EXPECT_EQ(file.stream() != nullptr, c.state == State::Open) << c.path;
    EXPECT_EQ(fileExists(c.path), c.exists) << c.path;
  }
}

}  // namespace
