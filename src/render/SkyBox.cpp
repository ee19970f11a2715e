/*
 * Draws a textured cube that moves with the camera, so the viewer never gets nearer to its faces.
 * The constructor takes a sprite for each face and keeps its texture name for draw; the destructor
 * gives the sprites back.
 */
#include "render/SkyBox.h"

#include "gl/DeviceManager.h"
#include "gl/Image.h"
#include "gl/Scene3D.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"
#include "render/DrawBox.h"

namespace {
// In the box's quad order: the faces at -y, +y, -z, +z, +x, -x when seen
// from inside.
const char* const FACE_PICTURES[6] = {"skybox/bottom.png", "skybox/top.png",   "skybox/left.png",
                                      "skybox/right.png",  "skybox/front.png", "skybox/back.png"};
}  // namespace

SkyBox::SkyBox(float edge) : size(edge, edge, edge) {
  for (int i = 0; i < 6; ++i) {
    faceSprites[i] = SpriteManager::createSprite(FACE_PICTURES[i], 1);
    textures[i] = faceSprites[i]->getImages()[0]->getTexture();
  }
}

SkyBox::~SkyBox() {
  for (Sprite* sprite : faceSprites) SpriteManager::releaseSprite(sprite);
}

void SkyBox::draw() {
  Scene3D& scene = *deviceManager->scene3D;
  glColor4ub(255, 255, 255, 255);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Replaces the caller's modelview matrix, so the translation below is in world coordinates; the
  // pop restores it.
  glLoadMatrixf(scene.viewMatrix);
  const Float3 eye = scene.camera.position;
  glTranslatef(eye.x(), eye.y(), eye.z());
  drawBox(textures, true, size, Float3(1.f, 1.f, 1.f));
  glPopMatrix();
}
