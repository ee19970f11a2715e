#pragma once

// Checks a font picture against the layout the engine's glyph scan needs.

#include <string>
#include <vector>

#include "GlyphScan.h"
#include "PngFile.h"

namespace content {

// Reads a written font picture back and checks the layout the engine's
// glyph scan needs. Returns an empty string when it holds, else the fault.
inline std::string checkFontSheet(const PngPixels& png) {
  if (png.channels != 4) return "font picture has no alpha channel";
  if ((png.width & (png.width - 1)) != 0 || (png.height & (png.height - 1)) != 0)
    return "font picture size is not a power of two (the loader would stretch it)";
  std::vector<bool> empty = emptyColumns(png.width, [&](int x) {
    for (int y = 0; y < png.height; ++y)
      if (png.sample(x, y, 3) != 0) return false;
    return true;
  });
  const int runs = countInkRuns(empty);
  if (runs != kGlyphCount) return "font picture has " + std::to_string(runs) + " glyph runs instead of 94";
  std::vector<GlyphCell> cells = scanGlyphCells(empty);
  if (static_cast<int>(cells.size()) != kGlyphCount) return "glyph scan found fewer than 94 cells";
  if (cells.front().start < 0) return "first glyph cell starts before the picture";
  for (size_t i = 0; i + 1 < cells.size(); ++i)
    if (cells[i].start + cells[i].width > cells[i + 1].inkStart)
      return std::string("glyph cell of '") + static_cast<char>(cells[i].character) + "' reaches the next glyph";
  if (cells.back().start + cells.back().width > png.width) return "last glyph cell leaves the picture";
  return "";
}

}  // namespace content
