#pragma once

// Shared by the fuzz targets. In a fuzz build the fatal report does not end
// the process: it throws FatalEnd, which the target catches, so a malformed
// input that ends in the designed report counts as handled and the fuzzer
// goes on. Everything the aborted load held must be released by the unwind;
// what is left behind is caught by the leak checker or by the target's own
// checks (fuzzFinding).

#include "core/Fatal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <unistd.h>

#include <sanitizer/common_interface_defs.h>

struct FatalEnd {};

[[noreturn]] inline void throwFatalEnd() { throw FatalEnd{}; }

// Runs the step; false when it ended through the fatal report.
template <typename Step>
bool completesWithoutFatalReport(Step step) {
  try {
    step();
    return true;
  } catch (const FatalEnd&) {
    return false;
  }
}

// A broken invariant the sanitizers cannot see (a texture not given back, a
// singleton left set, two answers that must agree): the fuzzer records the
// input as a crash.
[[noreturn]] inline void fuzzFinding(const std::string& what) {
  const std::string text = "FUZZ FINDING: " + what;
  // The fuzzer closes standard error while it runs; the sanitizers' report
  // channel stays open.
  __sanitizer_report_error_summary(text.c_str());
  std::abort();
}

#define FUZZ_EXPECT(condition)                                       \
  do {                                                               \
    if (!(condition)) fuzzFinding("expectation failed: " #condition); \
  } while (0)

namespace fuzzsupport {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The loaders' log lines would dominate the run time; CUBEWORLD_FUZZ_VERBOSE
// keeps them (for replaying one input).
inline void quietLog() {
  if (std::getenv("CUBEWORLD_FUZZ_VERBOSE") != nullptr) return;
  static NullBuffer discard;
  std::cout.rdbuf(&discard);
}

}  // namespace fuzzsupport

// Called by every target's LLVMFuzzerInitialize.
inline void installFuzzFatalHandler() {
  setFatalEndHandler(throwFatalEnd);
  fuzzsupport::quietLog();
}

// A private folder of this process (under /dev/shm when it exists, so file
// round trips stay in memory), removed at the end of the process. The code
// under test runs inside it (InsideScratchFolder) and names its files
// relative to it: the folder's random name never reaches that code, whose
// string comparisons would otherwise feed it to the mutations and make two
// runs of the same inputs differ.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp != nullptr ? tmp : "/tmp";
    std::string pattern = std::string(base) + "/cubeworld-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fuzzFinding("cannot create a scratch folder under " + std::string(base));
    folder = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& absolutePath() const { return folder; }
  // A file as the code under test names it, from inside the folder.
  std::string pathOf(const std::string& name) const { return "./" + name; }

  void write(const std::string& name, const uint8_t* data, size_t size) const {
    const std::string file_name = folder + "/" + name;
    FILE* file = std::fopen(file_name.c_str(), "wb");
    if (file == nullptr) fuzzFinding("cannot write " + file_name);
    const bool complete = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !complete) fuzzFinding("cannot write " + file_name);
  }
  void remove(const std::string& name) const { std::remove((folder + "/" + name).c_str()); }

 private:
  std::string folder;
};

// The process's scratch folder, made on first use.
inline const ScratchFolder& scratchFolder() {
  static ScratchFolder folder;
  return folder;
}

// The scratch folder is the working folder while this lives; the previous
// one comes back on every way out (the fuzzer reads its corpus and writes
// its findings relative to it between inputs).
class InsideScratchFolder {
 public:
  explicit InsideScratchFolder(const ScratchFolder& scratch) {
    if (getcwd(previous, sizeof previous) == nullptr || chdir(scratch.absolutePath().c_str()) != 0)
      fuzzFinding("cannot enter " + scratch.absolutePath());
  }
  ~InsideScratchFolder() {
    if (chdir(previous) != 0) std::abort();
  }
  InsideScratchFolder(const InsideScratchFolder&) = delete;
  InsideScratchFolder& operator=(const InsideScratchFolder&) = delete;

 private:
  char previous[4096];
};

