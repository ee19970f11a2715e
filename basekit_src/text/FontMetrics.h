#pragma once

#include "core/BasicVector.h"

#include <functional>
#include <string>
#include <vector>

constexpr int FONT_FIRST_GLYPH = '!';
constexpr int FONT_LAST_GLYPH = '~';
constexpr int FONT_SPACE_WIDTH = 16;

// One character cell to draw: where, how large, and which texture columns.
struct GlyphQuad {
  int x;
  int y;
  int width;
  int height;
  float leftS;
  float rightS;
};

// The glyph table of a font picture and the text layout built on it; no GL.
class FontMetrics {
 public:
  FontMetrics();

  // Finds the glyph cells from the picture's columns; columnEmpty[c] is true
  // when every alpha byte of column c is 0.
  void scanGlyphs(const std::vector<bool>& columnEmpty, int pictureWidth, int pictureHeight);

  bool hasGlyph(unsigned char character) const { return glyphWidth[character] >= 0; }
  int getGlyphStart(unsigned char character) const { return glyphStart[character]; }
  int getGlyphWidth(unsigned char character) const { return glyphWidth[character]; }
  int getPictureHeight() const { return pictureHeight; }

  // Lays the text out from (x0, y0), calling draw for every glyph; returns
  // the final pen position.
  Int2 layoutText(Float2 scale, const std::string& text, int x0, int y0,
                  const std::function<void(const GlyphQuad&)>& draw) const;
  // Widest line of the first n bytes (n = -1: the whole text).
  int getTextWidth(int n, const std::string& text, float scale) const;

 private:
  int glyphStart[256];
  int glyphWidth[256];
  int pictureWidth = 1;
  int pictureHeight = 0;
};

// Alpha column emptiness of an RGBA picture (rows of width * 4 bytes).
std::vector<bool> emptyAlphaColumns(const unsigned char* rgba, int width, int height);
