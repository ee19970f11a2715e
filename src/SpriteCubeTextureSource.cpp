/*
 * Serves cube textures as sprites from SpriteManager: each load needs a matching release, and
 * textureName gives the texture of the sprite's current image.
 */
#include "SpriteCubeTextureSource.h"

#include "Fatal.h"
#include "Image.h"
#include "Sprite.h"
#include "SpriteManager.h"

Sprite* SpriteCubeTextureSource::load(const std::string& path) {
  return SpriteManager::createSprite(path, 1);
}

void SpriteCubeTextureSource::release(Sprite* sprite) { SpriteManager::releaseSprite(sprite); }

uint32_t SpriteCubeTextureSource::textureName(Sprite* sprite) {
  Image* image = sprite->getCurrentImage();
  CHECK(image != nullptr);
  return image->getTexture();
}
