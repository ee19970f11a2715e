/*
 * Builds the one shared generator on the first call.
 */
#include "world/StdRand.h"

StdRand& stdRand() {
  static StdRand generator;
  return generator;
}
