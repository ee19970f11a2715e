#pragma once

#include <string>

class Image;
class Sprite;

// Shares every picture between the sprites made from the same file name,
// counts its users and frees it with its last sprite. All state is
// process-wide.
class SpriteManager {
 public:
  // An empty name means the device manager's white texture name.
  static Sprite* createSprite(const std::string& fileName, int hotSpotAlignment);
  static void releaseSprite(Sprite* sprite);
  static void removeSprite(Image* image);
  // End-of-run check: every sprite must have been given back.
  static void shutdown();

  static int getNbSprites();
  static int getNbImages();
};
