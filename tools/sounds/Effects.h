#pragma once

// The demo game's sound effects, each a pure function of this code.

#include <string>
#include <vector>

#include "Synth.h"
#include "WavFile.h"

namespace sounds {

// A soft footstep: heel then toe, each a muffled noise burst over a low thump.
inline PcmSound makeFootstep() {
  const double length = 0.22;
  auto impact = [](double seconds, uint32_t seed) {
    Signal burst = noise(seconds, seed);
    lowPass(burst, 700.0);
    lowPass(burst, 700.0);
    strike(burst, 0.004, 0.03);
    Signal thump = glide(95.0, 60.0, seconds);
    strike(thump, 0.003, 0.04);
    Signal sum;
    addAt(sum, burst, 0.0, 1.0);
    addAt(sum, thump, 0.0, 0.35);
    return sum;
  };
  Signal step;
  addAt(step, impact(length, 0x5eed1u), 0.0, 1.0);
  addAt(step, impact(length - 0.07, 0x5eed2u), 0.07, 0.45);
  step.resize(sampleCount(length));
  normalise(step, 0.45);
  fadeOut(step, 0.03);
  return toPcm(step);
}

// A rising spring 'boing': a wobbling sine gliding up two octaves.
inline PcmSound makeJump() {
  const double length = 0.3;
  Signal boing = glide(190.0, 760.0, length, 0.05, 22.0);
  Signal overtone = glide(380.0, 1520.0, length, 0.05, 22.0);
  addAt(boing, overtone, 0.0, 0.25);
  strike(boing, 0.006, 0.22);
  normalise(boing, 0.7);
  fadeOut(boing, 0.03);
  return toPcm(boing);
}

// A bright two-note chime: E6 then B6, struck like a small bell.
inline PcmSound makePickup() {
  const double length = 0.3;
  const double secondNoteAt = 0.08;
  const std::vector<double> brightness = {1.0, 0.3, 0.12};
  Signal first = harmonics(1318.51, length, brightness);
  strike(first, 0.004, 0.05);
  Signal second = harmonics(1975.53, length - secondNoteAt, brightness);
  strike(second, 0.004, 0.08);
  Signal chime;
  addAt(chime, first, 0.0, 1.0);
  addAt(chime, second, secondNoteAt, 1.0);
  normalise(chime, 0.6);
  fadeOut(chime, 0.02);
  return toPcm(chime);
}

struct NamedSound {
  std::string name;  // relative to the game folder
  PcmSound sound;
};

inline std::vector<NamedSound> makeDemoSounds() {
  return {{"sound/walk.wav", makeFootstep()}, {"sound/jump.wav", makeJump()}, {"sound/pickup.wav", makePickup()}};
}

}  // namespace sounds
