#include "render/Water.h"

#include "core/Support.h"
#include "gl/DeviceManager.h"
#include "gl/GLManager.h"
#include "gl/Image.h"
#include "gl/Scene2D.h"
#include "gl/Scene3D.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"

#include <cmath>

namespace {
constexpr int BOB_PERIOD_MS = 4000;
constexpr int BOB_HALF_PERIOD_MS = 2000;
constexpr int WATER_TILES = 24;
}  // namespace

float waterRepeat(float size, float innerSize, float tileSize) {
  return std::trunc((size - innerSize) / tileSize);
}

Float3 waterPosition(Float3 camera, float repeat, int timeMs) {
  const int t = timeMs % BOB_PERIOD_MS;
  const int w = t <= BOB_HALF_PERIOD_MS ? t : BOB_PERIOD_MS - t;
  const float y = -1.f - 0.001f * static_cast<float>(w);
  // A square too small for one repeat is not snapped (no division by zero).
  if (!(repeat > 0.f)) return Float3(0.f, y, 0.f);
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

// The square is drawn as a grid of tiles: fog is computed per vertex, and
// over one huge quad whose corners lie far behind the camera it would fog
// the whole surface. The tiles carry the same texture coordinates the whole
// quad would, so the picture is unchanged.
void drawHorizontalQuad(float w, float d, const Sprite* texture, float u, float v, bool facingDown) {
  if (texture != nullptr) glBindTexture(GL_TEXTURE_2D, texture->getCurrentImage()->getTexture());
  auto corner = [&](float x, float z) {
    glTexCoord2f(u * (0.5f - x / w), v * (0.5f - z / d));
    glVertex3f(x, 0.f, z);
  };
  glBegin(GL_QUADS);
  glNormal3f(0.f, facingDown ? -1.f : 1.f, 0.f);
  for (int i = 0; i < WATER_TILES; ++i) {
    const float x0 = -w / 2.f + w * static_cast<float>(i) / WATER_TILES;
    const float x1 = -w / 2.f + w * static_cast<float>(i + 1) / WATER_TILES;
    for (int j = 0; j < WATER_TILES; ++j) {
      const float z0 = -d / 2.f + d * static_cast<float>(j) / WATER_TILES;
      const float z1 = -d / 2.f + d * static_cast<float>(j + 1) / WATER_TILES;
      if (facingDown) {
        corner(x0, z0);
        corner(x1, z0);
        corner(x1, z1);
        corner(x0, z1);
      } else {
        corner(x0, z0);
        corner(x0, z1);
        corner(x1, z1);
        corner(x1, z0);
      }
    }
  }
  glEnd();
}
