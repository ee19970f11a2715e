/*
 * Detects changes to a file by comparing a fresh stat of its path with the stamp taken at the last
 * remember().
 */
#include "app/ScriptFileWatch.h"

#include <sys/stat.h>

#include <utility>

ScriptFileWatch::ScriptFileWatch(std::string path_) : path(std::move(path_)) {}

bool ScriptFileWatch::Stamp::operator==(const Stamp& other) const {
  return exists == other.exists && modifiedSeconds == other.modifiedSeconds &&
         modifiedNanoseconds == other.modifiedNanoseconds && size == other.size;
}

ScriptFileWatch::Stamp ScriptFileWatch::current() const {
  Stamp stamp;
  struct stat info;
  // Any failed stat gives the default stamp, so two failures in a row compare equal, while a file
  // that vanishes or returns counts as changed.
  if (stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  stamp.size = static_cast<int64_t>(info.st_size);
  return stamp;
}

void ScriptFileWatch::remember() { remembered = current(); }

bool ScriptFileWatch::changed() const { return !(current() == remembered); }
