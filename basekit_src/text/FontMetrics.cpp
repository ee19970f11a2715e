/*
 * Turns the alpha channel of a font picture into a table of glyph cells, then measures and lays
 * out text from that table. The column flags from emptyAlphaColumns feed scanGlyphs, which must
 * run before text is laid out, since until then no character has a glyph. Layout issues quads
 * through a callback, so this code draws nothing itself.
 */
#include "text/FontMetrics.h"

#include <algorithm>

// A negative width is what hasGlyph reads as "no glyph"; characters the scan never reaches keep
// it.
FontMetrics::FontMetrics() {
  for (int i = 0; i < 256; ++i) {
    glyphStart[i] = -1;
    glyphWidth[i] = -1;
  }
}

std::vector<bool> emptyAlphaColumns(const unsigned char* rgba, int width, int height) {
  std::vector<bool> empty(static_cast<size_t>(width), true);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < width; ++x)
      if (row[static_cast<size_t>(x) * 4 + 3] != 0) empty[static_cast<size_t>(x)] = false;
  }
  return empty;
}

// Runs of non-empty columns go to the characters in code order, so a gap inside one glyph would
// shift all later ones.
void FontMetrics::scanGlyphs(const std::vector<bool>& columnEmpty, int width, int height) {
  pictureWidth = width;
  pictureHeight = height;
  const int columns = static_cast<int>(columnEmpty.size());
  int c = 0;
  // Advances past empty columns; returns the first non-empty one, or -1 when
  // the picture ends first.
  auto skipEmpty = [&]() {
    while (c < columns) {
      int examined = c++;
      if (!columnEmpty[static_cast<size_t>(examined)]) return examined;
    }
    return -1;
  };
  int first = skipEmpty();
  for (int ch = FONT_FIRST_GLYPH; ch <= FONT_LAST_GLYPH && first >= 0; ++ch) {
    int end = -1;
    while (c < columns) {
      int examined = c++;
      if (columnEmpty[static_cast<size_t>(examined)]) {
        end = examined;
        break;
      }
    }
    if (end < 0) break;  // the last run reaches the edge: no closing empty column
    // The cell starts one column before the ink and ends past it: ink in columns 5 to 9 gives
    // first 5, end 10, start 4, width 9.
    glyphStart[ch] = first - 1;
    glyphWidth[ch] = end - first + 4;
    if (ch != FONT_LAST_GLYPH) first = skipEmpty();
  }
}

Int2 FontMetrics::layoutText(Float2 scale, const std::string& text, int x0, int y0,
                             const std::function<void(const GlyphQuad&)>& draw) const {
  int x = x0;
  int y = y0;
  // Unsigned, so bytes above 127 stay valid table indexes.
  for (unsigned char ch : text) {
    if (ch == ' ') {
      x += static_cast<int>(FONT_SPACE_WIDTH * scale.x());
    } else if (ch == '\n') {
      x = x0;
      y += static_cast<int>(pictureHeight * scale.y());
    } else if (hasGlyph(ch)) {
      int start = glyphStart[ch];
      int width = glyphWidth[ch];
      // Truncated once, for both quad and pen, so neighbouring cells meet exactly.
      int drawnWidth = static_cast<int>(width * scale.x());
      GlyphQuad quad{x,
                     y,
                     drawnWidth,
                     static_cast<int>(pictureHeight * scale.y()),
                     static_cast<float>(start) / static_cast<float>(pictureWidth),
                     static_cast<float>(start + width) / static_cast<float>(pictureWidth)};
      draw(quad);
      x += drawnWidth;
    }
  }
  return Int2(x, y);
}

// Truncates per character as layoutText does: two glyphs of width 9 at scale 0.5 measure 4 + 4 =
// 8, not 9.
int FontMetrics::getTextWidth(int n, const std::string& text, float scale) const {
  size_t count = n < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(n));
  int widest = 0;
  int line = 0;
  for (size_t i = 0; i < count; ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      line = 0;
      continue;
    }
    if (ch == ' ')
      line += static_cast<int>(scale * FONT_SPACE_WIDTH);
    else if (hasGlyph(ch))
      line += static_cast<int>(scale * glyphWidth[ch]);
    if (line > widest) widest = line;
  }
  return widest;
}
