#pragma once

#include "world/CubeTextureSource.h"

// Face pictures shared through the sprite manager (hot-spot alignment 1).
class SpriteCubeTextureSource : public CubeTextureSource {
 public:
  Sprite* load(const std::string& path) override;
  void release(Sprite* sprite) override;
  uint32_t textureName(Sprite* sprite) override;
};
