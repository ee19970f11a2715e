/*
 * Defines the process-wide state declared for custom objects; serials count up from 1.
 */
#include "world/CustomObject.h"

CustomObjectHooks* customObjectHooks = nullptr;

uint64_t customObjectListGeneration = 0;

uint64_t nextCustomObjectSerial() {
  static uint64_t last = 0;
  return ++last;
}
