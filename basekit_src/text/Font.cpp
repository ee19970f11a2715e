/*
 * Draws text from a single font picture whose glyph bounds are found once, at construction, from
 * its empty alpha columns. Layout is left to the metrics, which call back for each quad to draw.
 */
#include "text/Font.h"

#include "core/Fatal.h"
#include "gl/DeviceManager.h"
#include "gl/Image.h"
#include "gl/Scene2D.h"

Font::Font(DeviceManager* device) : device(device) {
  image = std::make_unique<Image>(device, "default_font.png", false);
  // The glyph scan needs an alpha channel to find the gaps.
  CHECK(image->getIsAlpha());
  metrics.scanGlyphs(emptyAlphaColumns(image->getData().data(), image->getWidth(), image->getHeight()),
                     image->getWidth(), image->getHeight());
  // Must follow the scan, which reads these pixels.
  image->releaseData();
}

Font::~Font() = default;

Int2 Font::drawText(Float2 scale, const char* text, int x, int y) {
  CHECK(text != NULL);
  GLuint texture = image->getTexture();
  return metrics.layoutText(scale, text, x, y, [texture](const GlyphQuad& quad) {
    // Texture height always runs from 0 to 1, so glyphs differ only in their horizontal range.
    Scene2D::drawTexturedRect(texture, static_cast<float>(quad.x), static_cast<float>(quad.y), quad.leftS,
                              0.f, quad.rightS, 1.f, static_cast<float>(quad.width),
                              static_cast<float>(quad.height));
  });
}

int Font::getTextWidth(int n, const std::string& text, float scale) const {
  return metrics.getTextWidth(n, text, scale);
}
