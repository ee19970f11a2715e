#pragma once

// Shared by the fuzz targets. In a fuzz build the fatal report does not end
// the process: it throws FatalEnd, which the target catches, so a malformed
// input that ends in the designed report counts as handled and the fuzzer
// goes on. Everything the aborted load held must be released by the unwind;
// what is left behind is caught by the leak checker or by the target's own
// checks (fuzzFinding).

#include "Fatal.h"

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
// round trips stay in memory), removed at the end of the process.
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

  const std::string& path() const { return folder; }
  std::string pathOf(const std::string& name) const { return folder + "/" + name; }

  void write(const std::string& name, const uint8_t* data, size_t size) const {
    FILE* file = std::fopen(pathOf(name).c_str(), "wb");
    if (file == nullptr) fuzzFinding("cannot write " + pathOf(name));
    const bool complete = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !complete) fuzzFinding("cannot write " + pathOf(name));
  }
  void remove(const std::string& name) const { std::remove(pathOf(name).c_str()); }

 private:
  std::string folder;
};

// The process's scratch folder, made on first use.
inline const ScratchFolder& scratchFolder() {
  static ScratchFolder folder;
  return folder;
}

// The working folder while it lives (readers that take fixed names from
// it); the previous one comes back on every way out.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder) {
    if (getcwd(previous, sizeof previous) == nullptr || chdir(folder.c_str()) != 0)
      fuzzFinding("cannot enter " + folder);
  }
  ~WorkingFolder() {
    if (chdir(previous) != 0) std::abort();
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  char previous[4096];
};
