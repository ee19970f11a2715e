#pragma once

#include "sound/Sound_Abstract.h"

#include <AL/al.h>

#include <memory>
#include <string>

// A WAV file in its own OpenAL buffer, played through its own source.
// Without a device, or when the file cannot be read, the names stay 0 and
// the sound is silent: it never plays and never blocks.
class Sound_OpenAL : public Sound_Abstract {
 public:
  // Loads the file (name used unchanged, relative to the working directory).
  static std::unique_ptr<Sound_OpenAL> fromFile(const std::string& fileName);

  void play(bool wait) override;
  void setDistanceLevel(uint8_t level) override;
  bool isPlaying() const override;

  ALuint bufferName() const { return buffer.name(); }
  ALuint sourceName() const { return source.name(); }

  // Source x position for a distance level: 2025500 - 100 * level.
  static float distanceX(uint8_t level);
  // What isPlaying answers for a source state.
  static bool isPlayingState(ALint state);
  // Whether play(true) sleeps again after reading this state. Only a playing
  // source ends by itself, so anything else (no device: never played) stops
  // the wait.
  static bool keepsWaiting(ALint state);

 private:
  // Owns one OpenAL object name (0: none) and deletes it.
  template <void (*destroy)(ALsizei, const ALuint*)>
  class OwnedName {
   public:
    explicit OwnedName(ALuint name) : ownedName(name) {}
    OwnedName(OwnedName&& other) noexcept : ownedName(other.ownedName) { other.ownedName = 0; }
    OwnedName(const OwnedName&) = delete;
    OwnedName& operator=(const OwnedName&) = delete;
    OwnedName& operator=(OwnedName&&) = delete;
    ~OwnedName() {
      if (ownedName != 0) destroy(1, &ownedName);
    }
    ALuint name() const { return ownedName; }

   private:
    ALuint ownedName;
  };
  using OwnedBuffer = OwnedName<alDeleteBuffers>;
  using OwnedSource = OwnedName<alDeleteSources>;

  Sound_OpenAL(OwnedBuffer buffer, OwnedSource source);
  // AL_INITIAL when the state cannot be read (no current context).
  ALint sourceState() const;

  // Declared in this order so that the source, which holds the buffer, is
  // deleted first.
  OwnedBuffer buffer;
  OwnedSource source;
};
