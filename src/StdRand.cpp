/*
 * A linear congruential generator yielding 0 to 32767, shared through stdRand().
 */
#include "StdRand.h"

int StdRand::next() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 32767u);
}

StdRand& stdRand() {
  static StdRand generator;
  return generator;
}
