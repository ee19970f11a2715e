#pragma once

#include <cstdint>

// The classic linear congruential generator with results 0 to 32767. It is
// never seeded: the sequence is the same in every run, so texture offsets
// and any other use of it are reproducible.
class StdRand {
 public:
  static constexpr int MAX_VALUE = 32767;

  // Inline: the landscape generators draw thousands of values a region.
  int next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 32767u);
  }

  // For tests that replay a sequence from a known point.
  uint32_t getState() const { return state; }
  void setState(uint32_t value) { state = value; }

 private:
  uint32_t state = 1;
};

// The one process-wide generator.
StdRand& stdRand();
