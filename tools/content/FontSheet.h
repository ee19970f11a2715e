#pragma once

// The bitmap font picture: white glyphs whose alpha is the glyph coverage,
// '!' to '~' side by side, separated by fully transparent columns.

#include <string>

#include "FontCheck.h"
#include "GlyphScan.h"
#include "Picture.h"
#include "PngFile.h"
#include "TextFace.h"

namespace content {

const int kFontSheetWidth = 2048;
const int kFontSheetHeight = 32;
const int kFontPixelSize = 22;
// Empty columns between glyphs. The engine's cell reaches three columns past
// the ink, and mipmapped sampling reads a little further, so keep clear of
// the next glyph.
const int kFontGap = 6;
// Alpha of the bridge that joins the separate strokes of one glyph ('"',
// '%'): not zero for the scan, far below the alpha test for drawing.
const float kBridgeAlpha = 1.0f / 255.0f;

inline Picture makeFontSheet() {
  TextFace face(kSansPath, kFontPixelSize);
  // Vertical placement: centre the tallest ink extent over all glyphs.
  int maxTop = 0, maxBottom = 0;
  for (int ch = kFirstGlyph; ch <= kLastGlyph; ++ch) {
    GlyphBitmap g = face.glyph(static_cast<unsigned>(ch));
    maxTop = std::max(maxTop, g.top);
    maxBottom = std::max(maxBottom, g.rows - g.top);
  }
  CHECK_MSG(maxTop + maxBottom <= kFontSheetHeight, "font size too large for the font picture");
  const int baseline = (kFontSheetHeight - (maxTop + maxBottom)) / 2 + maxTop;

  Picture sheet(kFontSheetWidth, kFontSheetHeight, true, rgba(1, 1, 1, 0));
  int x = 2;  // the first cell starts at column 1, inside the picture
  for (int ch = kFirstGlyph; ch <= kLastGlyph; ++ch) {
    GlyphBitmap g = face.glyph(static_cast<unsigned>(ch));
    // Ink columns of this bitmap (FreeType may leave empty edge columns).
    int inkFirst = g.width, inkLast = -1;
    for (int gx = 0; gx < g.width; ++gx)
      for (int gy = 0; gy < g.rows; ++gy)
        if (g.coverage[static_cast<size_t>(gy) * g.width + gx] != 0) {
          inkFirst = std::min(inkFirst, gx);
          inkLast = std::max(inkLast, gx);
        }
    CHECK_MSG(inkLast >= inkFirst, "glyph without ink");
    const int inkWidth = inkLast - inkFirst + 1;
    CHECK_MSG(x + inkWidth + kFontGap < kFontSheetWidth, "font picture too narrow");
    for (int gx = inkFirst; gx <= inkLast; ++gx) {
      bool columnHasInk = false;
      for (int gy = 0; gy < g.rows; ++gy) {
        const int y = baseline - g.top + gy;
        CHECK(y >= 0 && y < kFontSheetHeight);
        float a = g.at(gx, gy);
        if (a > 0.0f) {
          sheet.at(x + gx - inkFirst, y).a = a;
          columnHasInk = true;
        }
      }
      if (!columnHasInk) sheet.at(x + gx - inkFirst, baseline).a = kBridgeAlpha;
    }
    x += inkWidth + kFontGap;
  }
  return sheet;
}

}  // namespace content
