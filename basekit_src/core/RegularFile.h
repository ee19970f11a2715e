#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A file opened for reading only once it is known to be a regular file. The
// open does not wait: a named pipe would block an ordinary open until a
// writer comes, and a device may never end. Everything the program reads
// (world, pictures, models, sounds, script, game saves) goes through here.
class RegularFile {
 public:
  enum class State { Open, CannotOpen, NotRegular };

  // extraOpenFlags are added to the open (O_NOFOLLOW, for instance).
  explicit RegularFile(const std::string& path, int extraOpenFlags = 0);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  State state() const { return openState; }
  bool isOpen() const { return openState == State::Open; }
  // Bytes in the file when it was opened; 0 unless open.
  int64_t size() const { return fileSize; }
  // The stream to read from, owned by this object; null unless open.
  std::FILE* stream() const { return file; }
  // The rest of the file; false when reading fails or the file is not open.
  bool readAll(std::vector<uint8_t>& bytes);
  bool readAll(std::string& bytes);
  // Closes the file now (the destructor does it otherwise).
  void close();

 private:
  std::FILE* file = nullptr;
  State openState = State::CannotOpen;
  int64_t fileSize = 0;
};
