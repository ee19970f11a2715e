/*
 * Draws a picture as a quad placed by its hot spot. The constructor derives the hot spot from the
 * first image's unscaled size; draw() scales that size, computes the corners around position and
 * uses the texture of currentImage. The images are borrowed pointers that must outlive the sprite,
 * and the first one sets the size even while another is shown.
 */
#include "gl/Sprite.h"

#include "core/Fatal.h"
#include "gl/Image.h"
#include "gl/Scene2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reciprocal of the one-step fast inverse square root; it overestimates
// slightly, so far corners move outwards by a pixel or two.
float approximateLength(float squared) {
  int32_t bits;
  std::memcpy(&bits, &squared, sizeof bits);
  // Halving the bits as an integer roughly halves the exponent, and the subtraction negates it,
  // giving a first guess that the Newton step below refines. For 0 the guess stays finite, so the
  // length comes out tiny and rounds to 0.
  int32_t estimate = 0x5F3759DF - (bits >> 1);
  float m;
  std::memcpy(&m, &estimate, sizeof m);
  m = m * (1.5f - 0.5f * squared * m * m);
  return 1.f / m;
}

int roundHalfAwayFromZero(float value) { return static_cast<int>(std::lround(value)); }

Int2 cornerAt(Int2 pivot, int dx, int dy) {
  float fx = static_cast<float>(dx);
  float fy = static_cast<float>(dy);
  float angle = std::atan2(fy, fx);
  float length = approximateLength(fx * fx + fy * fy);
  return Int2(pivot.x() + roundHalfAwayFromZero(length * std::cos(angle)),
              pivot.y() + roundHalfAwayFromZero(length * std::sin(angle)));
}

}  // namespace

// The order is bottom right, bottom left, top left, top right, matching the texture coordinates in
// Scene2D::drawSpriteQuad().
std::array<Int2, 4> computeSpriteCorners(Int2 p, Int2 hotSpot, int w, int h) {
  int hx = hotSpot.x();
  int hy = hotSpot.y();
  return {cornerAt(p, w - hx, h - hy), cornerAt(p, -hx, h - hy), cornerAt(p, -hx, -hy),
          cornerAt(p, w - hx, -hy)};
}

// For a 64 x 32 picture the codes 1 to 5 give (0,0), (32,16), (64,32), (0,16) and (64,16); other
// codes leave hotSpot untouched.
bool hotSpotForAlignment(int alignment, int w, int h, Int2& hotSpot) {
  switch (alignment) {
    case 1: hotSpot = Int2(0, 0); return true;
    case 2: hotSpot = Int2(w / 2, h / 2); return true;
    case 3: hotSpot = Int2(w, h); return true;
    case 4: hotSpot = Int2(0, h / 2); return true;
    case 5: hotSpot = Int2(w, h / 2); return true;
    default: return false;
  }
}

Sprite::Sprite(std::vector<Image*> imageList, int hotSpotAlignment) : images(std::move(imageList)) {
  CHECK(images.size() >= 1);
  if (!hotSpotForAlignment(hotSpotAlignment, images[0]->getWidth(), images[0]->getHeight(), hotSpot))
    FAIL("Sprite::Sprite : unknown value of hotSpotAlignment");
}

Image* Sprite::getCurrentImage() const {
  // currentImage is a public field, so its range is checked at each use.
  if (currentImage < 0 || currentImage >= static_cast<int>(images.size())) return nullptr;
  return images[currentImage];
}

void Sprite::draw() {
  Image* image = getCurrentImage();
  CHECK_AS(image != nullptr, "images[currentImage]!= NULL");
  int w = static_cast<int>(images[0]->getWidth() * scale.x());
  int h = static_cast<int>(images[0]->getHeight() * scale.y());
  corners = computeSpriteCorners(position, hotSpot, w, h);
  Scene2D::drawSpriteQuad(corners[0], corners[1], corners[2], corners[3], image->getTexture());
}

void Sprite::fitInside(Int2 size) {
  double w = images[0]->getWidth();
  double h = images[0]->getHeight();
  // The smaller ratio keeps the proportions: 200 x 100 inside 100 x 100 gives 0.5, shown as 100 x
  // 50.
  float s = static_cast<float>(std::min(size.height() / h, size.width() / w));
  scale = Float2(s, s);
}

Int2 Sprite::getDisplayedSize() const {
  return Int2(static_cast<int>(images[0]->getWidth() * scale.x()),
              static_cast<int>(images[0]->getHeight() * scale.y()));
}
