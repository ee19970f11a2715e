#pragma once

#include "core/BasicVector.h"

#include <array>
#include <vector>

class Image;

// Corners of a sprite quad for its offsets from the pivot, as the sprite
// draws them (polar form with the fast inverse square root).
std::array<Int2, 4> computeSpriteCorners(Int2 position, Int2 hotSpot, int w, int h);

// Hot spot for an alignment code 1..5 on a w x h picture; false for other codes.
bool hotSpotForAlignment(int alignment, int w, int h, Int2& hotSpot);

// A textured rectangle of the 2D scene. Made and given back only through the
// SpriteManager, which shares its images.
class Sprite {
 public:
  Sprite(std::vector<Image*> images, int hotSpotAlignment);

  void draw();
  void setPosition(int x, int y) { position = Int2(x, y); }
  void setScale(float x, float y) { scale = Float2(x, y); }
  void fitInside(Int2 size);
  Int2 getDisplayedSize() const;

  const std::vector<Image*>& getImages() const { return images; }
  Image* getCurrentImage() const;

  Int2 position;
  Int2 hotSpot;
  Float2 scale{1.f, 1.f};
  int currentImage = 0;

 private:
  std::vector<Image*> images;
  std::array<Int2, 4> corners;
};
