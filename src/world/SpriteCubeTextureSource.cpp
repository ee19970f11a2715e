/*
 * Forwards face pictures to the sprite manager: load creates a sprite, release hands it back, and
 * textureName requires it to have a current image.
 */
#include "world/SpriteCubeTextureSource.h"

#include "core/Fatal.h"
#include "gl/Image.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"

Sprite* SpriteCubeTextureSource::load(const std::string& path) {
  return SpriteManager::createSprite(path, 1);
}

void SpriteCubeTextureSource::release(Sprite* sprite) { SpriteManager::releaseSprite(sprite); }

uint32_t SpriteCubeTextureSource::textureName(Sprite* sprite) {
  Image* image = sprite->getCurrentImage();
  CHECK(image != nullptr);
  return image->getTexture();
}
