#pragma once

#include "sound/Sound_Abstract.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Loads every sound file once and hands the same sound to everyone who asks
// for the same file name (exact bytes: "a.wav", "./a.wav" and "A.wav" are
// three sounds). Sounds live as long as the manager; a file that could not be
// loaded keeps its silent sound and is not read again.
class SoundManager {
 public:
  using SoundFactory = std::function<std::unique_ptr<Sound_Abstract>(const std::string& fileName)>;

  // Initialises ALUT with the program name as its only argument; without a
  // device every sound is silent.
  explicit SoundManager(const std::string& programName);
  // Takes its sounds from `factory` and leaves ALUT alone (tests).
  explicit SoundManager(SoundFactory factory);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Never null; owned by the manager.
  Sound_Abstract* getSound(const std::string& fileName);

  int getNbSounds() const { return static_cast<int>(sounds.size()); }

 private:
  SoundFactory factory;
  bool ownsAlut = false;
  // ALUT is given this buffer as its argument list.
  std::vector<char> programNameChars;
  std::map<std::string, std::unique_ptr<Sound_Abstract>> sounds;
};
