#pragma once

#include <cstdint>
#include <string>

class Sprite;

// Where cube types get their face pictures. The game loads them through the
// sprite manager; tools and tests replace the source with one that needs no
// window.
class CubeTextureSource {
 public:
  virtual ~CubeTextureSource() = default;
  // Never null: a missing picture ends the process in the loader.
  virtual Sprite* load(const std::string& path) = 0;
  virtual void release(Sprite* sprite) = 0;
  // GL texture name of the sprite's current image.
  virtual uint32_t textureName(Sprite* sprite) = 0;
};

// The source used by cube type managers created from now on: the sprite
// manager's unless replaced.
CubeTextureSource& cubeTextureSource();
// Null restores the sprite manager's source. The caller keeps ownership and
// keeps the source alive while cube types made with it exist.
void setCubeTextureSource(CubeTextureSource* source);
