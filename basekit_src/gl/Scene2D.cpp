/*
 * Sets up fixed-function GL for flat drawing and emits textured quads, rectangles and outlines
 * into it. The static draw functions rely on the matrices and culling left by beginDrawing().
 * apply() also refreshes sceneScale, which windowToScene() reads, so a size change reaches that
 * conversion only with the next apply().
 */
#include "gl/Scene2D.h"

#include "core/Fatal.h"

void Scene2D::apply() {
  // Both sides are divisors below; a zero would make the scale infinite or NaN.
  CHECK(windowSize.x() != 0 && windowSize.y() != 0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, sceneSize.x(), sceneSize.y(), 0.0, -1.0, 1.0);
  sceneScale = Float2(static_cast<float>(sceneSize.x()) / static_cast<float>(windowSize.x()),
                      static_cast<float>(sceneSize.y()) / static_cast<float>(windowSize.y()));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void Scene2D::beginDrawing() {
  apply();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
}

void Scene2D::setWindowSize(Int2 size) {
  windowSize = size;
  if (followsWindow) sceneSize = size;
}

Int2 Scene2D::windowToScene(Int2 p) const {
  if (followsWindow) return p;
  // A scene 320 wide in a window 640 wide has scale 0.5, so window x 101 becomes 50.
  return Int2(static_cast<int>(p.x() * sceneScale.x()), static_cast<int>(p.y() * sceneScale.y()));
}

void Scene2D::drawTexturedRect(GLuint texture, float x, float y, float leftS, float topT, float rightS,
                               float bottomT, float w, float h) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glMatrixMode(GL_MODELVIEW);
  glBegin(GL_POLYGON);
  glTexCoord2f(rightS, bottomT);
  glVertex2f(x + w, y + h);
  glTexCoord2f(leftS, bottomT);
  glVertex2f(x, y + h);
  glTexCoord2f(leftS, topT);
  glVertex2f(x, y);
  glTexCoord2f(rightS, topT);
  glVertex2f(x + w, y);
  glEnd();
}

void Scene2D::drawSpriteQuad(Int2 c0, Int2 c1, Int2 c2, Int2 c3, GLuint texture) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glMatrixMode(GL_MODELVIEW);
  glBegin(GL_POLYGON);
  glTexCoord2f(1.f, 1.f);
  glVertex2i(c0.x(), c0.y());
  glTexCoord2f(0.f, 1.f);
  glVertex2i(c1.x(), c1.y());
  glTexCoord2f(0.f, 0.f);
  glVertex2i(c2.x(), c2.y());
  glTexCoord2f(1.f, 0.f);
  glVertex2i(c3.x(), c3.y());
  glEnd();
}

// With a at the top left and b at the bottom right the corners run clockwise on screen. Swapping
// just one axis reverses that, and beginDrawing()'s culling then drops the filled form.
void Scene2D::drawRect(Int2 a, Int2 b, bool filled) {
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_MODELVIEW);
  glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
  glVertex2i(a.x(), a.y());
  glVertex2i(b.x(), a.y());
  glVertex2i(b.x(), b.y());
  glVertex2i(a.x(), b.y());
  glEnd();
}
