#pragma once

#include <cstdint>

// One playable sound. The engine keeps the listener and every source at the
// origin; setDistanceLevel is there for scripts that want a far-away sound.
class Sound_Abstract {
 public:
  // Starts from the beginning (restarting a playing sound); with `wait` set,
  // returns only once the sound is no longer playing.
  virtual void play(bool wait) = 0;
  // Moves the source along x: level 0 is farthest, 255 nearest.
  virtual void setDistanceLevel(uint8_t level) = 0;
  // Playing or paused.
  virtual bool isPlaying() const = 0;
  virtual ~Sound_Abstract() = default;
};
