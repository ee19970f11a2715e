/*
 * Turns UTF-8 strings into glyph coverage and blends it onto a Picture. The strings are decoded to
 * code points, then each glyph is rendered by FreeType, copied out and placed at a pen that moves
 * right. The functions measure and draw advance the pen by the same rule, which is what makes
 * centring by measured width come out right. Glyphs are not cached, so measuring renders them too.
 */
#pragma once

// Text rasterised with FreeType from one TrueType face at one pixel size.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "core/Fatal.h"
#include "Picture.h"

namespace content {

const char* const kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For C3
// A9, extra is 1 and code starts at 3, then becomes (3 << 6) | 0x29 = 0xE9.
inline std::vector<unsigned> decodeUtf8(const std::string& text) {
  std::vector<unsigned> codes;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned code = extra == 0 ? c : extra == 1 ? c & 0x1Fu : extra == 2 ? c & 0x0Fu : c & 0x07u;
    // Checked before the continuation bytes are read, so a sequence cut off at the end stops here
    // instead of running past the string.
    CHECK_MSG(i + extra < text.size(), "truncated UTF-8 text");
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    codes.push_back(code);
    i += 1 + extra;
  }
  return codes;
}

// One rendered glyph: coverage rows, placed relative to the pen.
struct GlyphBitmap {
  int width = 0, rows = 0;
  int left = 0, top = 0;  // offset of the bitmap's top-left from the pen and the baseline
  int advance = 0;        // pixels
  std::vector<unsigned char> coverage;
  float at(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x] / 255.0f; }
};

// Owns one FreeType library and one face, so copying is disabled to keep them from being released
// twice.
class TextFace {
 public:
  TextFace(const char* path, int pixelSize) {
    CHECK(FT_Init_FreeType(&library) == 0);
    CHECK_MSG(FT_New_Face(library, path, 0, &face) == 0, path);
    // A width of 0 tells FreeType to use the same value as the height.
    CHECK(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0);
  }
  ~TextFace() {
    // The face belongs to the library, so it has to go first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  int ascender() const { return static_cast<int>(face->size->metrics.ascender >> 6); }
  // FreeType's descender is negative and in 1/64 pixels. The shift rounds down before the sign
  // flips, so -237 becomes -4 and is returned as 4, never cutting the depth short.
  int descender() const { return static_cast<int>(-(face->size->metrics.descender >> 6)); }

  // Each load overwrites the face's single glyph slot, even though this method is const. The
  // coverage is therefore copied out, and one TextFace must not be used from two threads at once.
  GlyphBitmap glyph(unsigned code) const {
    FT_UInt index = FT_Get_Char_Index(face, code);
    CHECK_MSG(index != 0, "character missing from the font");
    CHECK(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0);
    const FT_GlyphSlot slot = face->glyph;
    // A blank glyph such as a space has an empty bitmap but still an advance.
    CHECK(slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || slot->bitmap.width == 0);
    GlyphBitmap g;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Adding 32 rounds 1/64 pixels to the nearest whole: 620 becomes 652 >> 6 = 10.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x)
        g.coverage[static_cast<size_t>(y) * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    return g;
  }

  int kerning(unsigned left, unsigned right) const {
    if (!FT_HAS_KERNING(face)) return 0;
    FT_Vector k;
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &k);
    return static_cast<int>(k.x >> 6);
  }

  // Advance width of the text; `tracking` adds pixels between letters.
  int measure(const std::string& text, int tracking = 0) const {
    std::vector<unsigned> codes = decodeUtf8(text);
    int pen = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
      // Kerning and tracking go between letters only, so there is none after the last one and an
      // empty text measures 0.
      if (i > 0) pen += kerning(codes[i - 1], codes[i]) + tracking;
      pen += glyph(codes[i]).advance;
    }
    return pen;
  }

  // Draws text with its pen starting at x and its baseline at y.
  void draw(Picture& pic, const std::string& text, int x, int baseline, Rgba color, int tracking = 0) const {
    std::vector<unsigned> codes = decodeUtf8(text);
    int pen = x;
    for (size_t i = 0; i < codes.size(); ++i) {
      if (i > 0) pen += kerning(codes[i - 1], codes[i]) + tracking;
      GlyphBitmap g = glyph(codes[i]);
      for (int gy = 0; gy < g.rows; ++gy)
        for (int gx = 0; gx < g.width; ++gx) pic.blend(pen + g.left + gx, baseline - g.top + gy, color, g.at(gx, gy));
      pen += g.advance;
    }
  }

  // Horizontally centred on cx; the baseline is placed so that capital
  // letters are vertically centred on cy.
  void drawCentered(Picture& pic, const std::string& text, float cx, float cy, Rgba color) const {
    int x = static_cast<int>(std::lround(cx - measure(text) * 0.5f));
    draw(pic, text, x, baselineForCenter(cy), color);
  }

  // With a cap height of 20 and cy = 100 the baseline lands at 110, putting the capitals at 90 to
  // 110.
  int baselineForCenter(float cy) const { return static_cast<int>(std::lround(cy + capHeight() * 0.5f)); }

  int capHeight() const { return glyph('H').top; }

 private:
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

}  // namespace content
