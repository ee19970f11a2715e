#pragma once

#include "core/BasicVector.h"
#include "core/Color.h"

class Sprite;

// Whole texture repeats across the square for the given distances.
float waterRepeat(float size, float innerSize, float tileSize);
// The square's centre: snapped to the repeat step (toward zero) under the
// camera, bobbing between y = -1 and y = -3 every four seconds.
Float3 waterPosition(Float3 camera, float repeat, int timeMs);

// One large textured square at sea level that follows the camera.
class Water {
 public:
  explicit Water(float tileSize);
  ~Water();
  Water(const Water&) = delete;
  Water& operator=(const Water&) = delete;

  void draw(float innerDistance, float outerDistance);
  void drawUnderwaterTint(Float3 camera);

  float size = 30.f;
  float innerSize = 0.f;
  float repeat = 0.f;
  float tileSize;
  Sprite* texture = nullptr;
  Color4 tintColor{0, 104, 255, 128};
  Float3 position{0.f, -1.f, 0.f};
};

// A flat quad in the plane y = 0, wound to be seen from below or above.
void drawHorizontalQuad(float w, float d, const Sprite* texture, float u, float v, bool facingDown);
