#pragma once

#include <cstdint>
#include <string>

// Notices a change of a file between two looks: its modification time or
// its size changed, or it appeared or went.
class ScriptFileWatch {
 public:
  explicit ScriptFileWatch(std::string path);

  // Takes the file as it is now as the version loaded.
  void remember();
  // True when the file differs from the version remembered.
  bool changed() const;

 private:
  struct Stamp {
    bool exists = false;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t size = 0;
    bool operator==(const Stamp& other) const;
  };
  Stamp current() const;

  std::string path;
  Stamp remembered;
};
