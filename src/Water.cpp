/*
 * Draws a square of water near the camera and tints the screen when the camera is below it. The
 * texture is held from constructor to destructor. draw works out size, texture repeats and
 * position and keeps the position, which drawUnderwaterTint then compares with the camera, so draw
 * has to come first in a frame.
 */
#include "Water.h"

#include "DeviceManager.h"
#include "GLManager.h"
#include "Image.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "Support.h"

#include <cmath>

namespace {
constexpr int BOB_PERIOD_MS = 4000;
constexpr int BOB_HALF_PERIOD_MS = 2000;
}  // namespace

float waterRepeat(float size, float innerSize, float tileSize) {
  return std::trunc((size - innerSize) / tileSize);
}

Float3 waterPosition(Float3 camera, float repeat, int timeMs) {
  const int t = timeMs % BOB_PERIOD_MS;
  // A triangle wave: w climbs from 0 to 2000 and back, so y is -1 at 0 ms, -3 at 2000 and -2 at
  // 3000.
  const int w = t <= BOB_HALF_PERIOD_MS ? t : BOB_PERIOD_MS - t;
  const float y = -1.f - 0.001f * static_cast<float>(w);
  // A square too small for one repeat is not snapped (no division by zero).
  if (!(repeat > 0.f)) return Float3(0.f, y, 0.f);
  // Moves in steps of repeat units: camera x 37 with repeat 16 gives 32, and -37 gives -32.
  return Float3(repeat * std::trunc(camera.x() / repeat), y, repeat * std::trunc(camera.z() / repeat));
}

Water::Water(float tileSize) : tileSize(tileSize) { texture = SpriteManager::createSprite("water.png", 1); }

Water::~Water() { SpriteManager::releaseSprite(texture); }

void Water::draw(float innerDistance, float outerDistance) {
  size = outerDistance * 2.f;
  innerSize = innerDistance * 2.f;
  repeat = waterRepeat(size, innerSize, tileSize);
  Scene3D& scene = *deviceManager->scene3D;
  position = waterPosition(scene.camera.position, repeat, getTimeMs());

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixf(scene.viewMatrix);
  glTranslatef(position.x(), position.y(), position.z());
  glEnable(GL_TEXTURE_2D);
  glPolygonMode(GL_BACK, GL_LINE);
  glPolygonMode(GL_FRONT, GL_FILL);
  // Culling hides the quad whose winding faces away from the camera, so one of the two is seen.
  glEnable(GL_CULL_FACE);
  drawHorizontalQuad(size, size, texture, repeat, repeat, true);
  drawHorizontalQuad(size, size, texture, repeat, repeat, false);
  glPopMatrix();
}

void Water::drawUnderwaterTint(Float3 camera) {
  if (!(position.y() > camera.y())) return;
  const Color4 remembered = GLManager::getCurrentColor();
  glColor4ub(tintColor.r, tintColor.g, tintColor.b, tintColor.a);
  Scene2D::drawRect(Int2(0, 0), deviceManager->windowSize, true);
  glColor4ub(remembered.r, remembered.g, remembered.b, remembered.a);
}

void drawHorizontalQuad(float w, float d, const Sprite* texture, float u, float v, bool facingDown) {
  if (texture != nullptr) glBindTexture(GL_TEXTURE_2D, texture->getCurrentImage()->getTexture());
  const float hw = w / 2.f;
  const float hd = d / 2.f;
  glBegin(GL_QUADS);
  // Both branches give a corner the same texture coordinates but list the corners in opposite
  // order, which makes the winding agree with the normal.
  if (facingDown) {
    glNormal3f(0.f, -1.f, 0.f);
    glTexCoord2f(u, v);
    glVertex3f(-hw, 0.f, -hd);
    glTexCoord2f(0.f, v);
    glVertex3f(hw, 0.f, -hd);
    glTexCoord2f(0.f, 0.f);
    glVertex3f(hw, 0.f, hd);
    glTexCoord2f(u, 0.f);
    glVertex3f(-hw, 0.f, hd);
  } else {
    glNormal3f(0.f, 1.f, 0.f);
    glTexCoord2f(u, v);
    glVertex3f(-hw, 0.f, -hd);
    glTexCoord2f(u, 0.f);
    glVertex3f(-hw, 0.f, hd);
    glTexCoord2f(0.f, 0.f);
    glVertex3f(hw, 0.f, hd);
    glTexCoord2f(0.f, v);
    glVertex3f(hw, 0.f, -hd);
  }
  glEnd();
}
