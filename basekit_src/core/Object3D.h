#pragma once

#include "core/BasicVector.h"

// The shared base of everything drawn and tested for collisions as one
// object (the world, OBJ models, animated models).
class Object3D {
 public:
  virtual bool collidesWithPoint(Float3 point) { return (void)point, false; }
  virtual bool collidesWithMove(Float3 from, Float3 to, Float3& result) = 0;
  virtual bool findCollisionPoint(Float3 end, Float3 start, Float3& hit) { return (void)end, (void)start, (void)hit, false; }
  virtual ~Object3D() = default;
  virtual void draw() = 0;

  Float3 position;
};
