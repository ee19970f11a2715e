#include "sound/SoundManager.h"

#include "core/Fatal.h"
#include "sound/Sound_OpenAL.h"

#include <AL/alut.h>

#include <utility>

SoundManager::SoundManager(const std::string& programName)
    : factory(Sound_OpenAL::fromFile), programNameChars(programName.begin(), programName.end()) {
  programNameChars.push_back('\0');
  int argc = 1;
  char* argv[] = {programNameChars.data(), nullptr};
  // No device is not an error: the sounds are then silent. Only a manager
  // whose initialisation succeeded shuts ALUT down again.
  ownsAlut = alutInit(&argc, argv) == AL_TRUE;
}

SoundManager::SoundManager(SoundFactory factory_) : factory(std::move(factory_)) { CHECK(factory != nullptr); }

SoundManager::~SoundManager() {
  // Sounds go in name order, before ALUT closes the device they live on.
  for (auto& entry : sounds) entry.second.reset();
  if (ownsAlut) alutExit();
  sounds.clear();
}

Sound_Abstract* SoundManager::getSound(const std::string& fileName) {
  std::unique_ptr<Sound_Abstract>& sound = sounds[fileName];
  if (sound == nullptr) {
    sound = factory(fileName);
    CHECK(sound != nullptr);
  }
  return sound.get();
}
