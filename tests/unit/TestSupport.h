#pragma once

// Shared by the unit tests: scratch folders under the system's temporary
// folder, a current folder for a scope, and the folders of the source tree.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

// A new empty folder "/tmp/cubeworld-<tag>-XXXXXX"; the tag tells which tests
// left it behind.
inline std::string makeScratchFolder(const std::string& tag = "test") {
  std::string pattern = "/tmp/cubeworld-" + tag + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "could not make a scratch folder " << pattern << "\n";
    std::abort();
  }
  return pattern;
}

inline void removeScratchFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) std::cerr << "could not remove " << folder << ": " << error.message() << "\n";
}

// A scratch folder and everything in it, removed when it goes.
class ScopedScratchFolder {
 public:
  explicit ScopedScratchFolder(const std::string& tag = "test") : folder(makeScratchFolder(tag)) {}
  ~ScopedScratchFolder() { removeScratchFolder(folder); }
  ScopedScratchFolder(const ScopedScratchFolder&) = delete;
  ScopedScratchFolder& operator=(const ScopedScratchFolder&) = delete;

  const std::string& path() const { return folder; }
  std::string pathOf(const std::string& name) const { return folder + "/" + name; }

  // Writes the file `name` (parent folders made as needed); returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    return writeBytes(name, bytes.data(), bytes.size());
  }
  std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    return writeBytes(name, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

 private:
  std::string writeBytes(const std::string& name, const char* bytes, size_t size) const {
    const std::string path = pathOf(name);
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(parent);
    std::ofstream(path, std::ios::binary).write(bytes, static_cast<std::streamsize>(size));
    return path;
  }

  std::string folder;
};

// Makes `folder` the current folder while it lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous;
};

// The root of the source tree, which holds tests/fixtures, demo/ and docs/.
inline std::string sourceTreeFolder() {
  std::string dir = TEST_FIXTURES_DIR;
  const std::string tail = "/tests/fixtures";
  if (dir.size() >= tail.size() && dir.compare(dir.size() - tail.size(), tail.size(), tail) == 0)
    dir.resize(dir.size() - tail.size());
  return dir;
}

// The demo game's folder, without a closing slash.
inline std::string demoFolder() { return sourceTreeFolder() + "/demo"; }
