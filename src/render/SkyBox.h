#pragma once

#include "core/BasicVector.h"

#include <GL/glew.h>

class Sprite;

// Six pictures on the inside of a huge cube centred on the camera.
class SkyBox {
 public:
  explicit SkyBox(float edge);
  ~SkyBox();
  SkyBox(const SkyBox&) = delete;
  SkyBox& operator=(const SkyBox&) = delete;

  void draw();

  Sprite* faceSprites[6] = {};
  GLuint textures[6] = {};
  Float3 size;
};
