#pragma once

#include "core/BasicVector.h"

#include <GL/glew.h>

// The 2D drawing context: origin top-left, y downwards, in scene units that
// equal window pixels while the scene follows the window.
class Scene2D {
 public:
  void apply();
  // apply() plus the state every 2D picture is drawn in: no lighting, no
  // depth test, both faces filled, front faces culled.
  void beginDrawing();
  // New window size; the scene size follows while followsWindow is set.
  void setWindowSize(Int2 size);
  Int2 windowToScene(Int2 point) const;

  static void drawTexturedRect(GLuint texture, float x, float y, float leftS, float topT, float rightS,
                               float bottomT, float w, float h);
  static void drawSpriteQuad(Int2 c0, Int2 c1, Int2 c2, Int2 c3, GLuint texture);
  static void drawRect(Int2 a, Int2 b, bool filled);

  Int2 windowSize{640, 480};
  Int2 sceneSize{640, 480};
  Float2 sceneScale{1.f, 1.f};
  bool followsWindow = true;
};
