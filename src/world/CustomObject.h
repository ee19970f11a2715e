#pragma once

#include "core/BasicVector.h"

#include <cstdint>

// A point in the world that the game script animates and draws. The world
// file keeps only its position and type number.
uint64_t nextCustomObjectSerial();

struct CustomObject {
  Float3 position;
  // Script object type number (any 32-bit value from a file).
  int32_t id = 0;
  // Free for the script; 0 when created or loaded.
  float localVariable1 = 0.f;
  float localVariable2 = 0.f;
  // Identity in memory only: copies made when an object moves to another
  // region keep it, so the script's current object can follow the object.
  uint64_t serial = nextCustomObjectSerial();

  // Bytes of one object record in a world file: position, then type number.
  static constexpr int64_t RECORD_SIZE = 16;
};

// What the regions call for their objects once the script host exists:
// manage may move the object, draw must leave the modelview matrix as it
// found it.
class CustomObjectHooks {
 public:
  virtual ~CustomObjectHooks() = default;
  virtual void manage(CustomObject& object) = 0;
  virtual void draw(CustomObject& object) = 0;
};

// Moves on whenever an object list of a region may have changed (a region
// changed, freed or read; only the regions move it on): references into
// the lists taken before are stale afterwards.
extern uint64_t customObjectListGeneration;

// Null until the script host installs itself; regions skip the calls then.
extern CustomObjectHooks* customObjectHooks;
