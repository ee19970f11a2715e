#pragma once

// The font picture's glyph layout as the engine reads it: a column is empty
// when every alpha byte in it is 0; each maximal group of non-empty columns
// is one glyph, '!' to '~' from left to right. A glyph's cell starts one
// column before its ink and ends three columns after it.

#include <functional>
#include <vector>

namespace content {

const int kFirstGlyph = 33;  // '!'
const int kLastGlyph = 126;  // '~'
const int kGlyphCount = kLastGlyph - kFirstGlyph + 1;

struct GlyphCell {
  int character = 0;
  int start = 0;  // first column of the cell (ink start - 1)
  int width = 0;  // cell width in columns: ink width + 4
  int inkStart = 0;
  int inkEnd = 0;  // first empty column after the ink
};

// emptyColumn(x) tells whether column x has only zero alpha.
inline std::vector<bool> emptyColumns(int width, const std::function<bool(int)>& emptyColumn) {
  std::vector<bool> result(width);
  for (int x = 0; x < width; ++x) result[x] = emptyColumn(x);
  return result;
}

// Number of maximal runs of non-empty columns.
inline int countInkRuns(const std::vector<bool>& empty) {
  int runs = 0;
  for (size_t x = 0; x < empty.size(); ++x)
    if (!empty[x] && (x == 0 || empty[x - 1])) ++runs;
  return runs;
}

// The engine's scan: glyph cells for as many characters as runs are found.
// A run that reaches the right edge has no closing empty column and is not
// taken, as the scan never looks past the picture.
inline std::vector<GlyphCell> scanGlyphCells(const std::vector<bool>& empty) {
  std::vector<GlyphCell> cells;
  const int width = static_cast<int>(empty.size());
  int c = 0;
  for (int ch = kFirstGlyph; ch <= kLastGlyph; ++ch) {
    while (c < width && empty[c]) ++c;
    if (c >= width) break;
    const int first = c;
    ++c;
    while (c < width && !empty[c]) ++c;
    if (c >= width) break;
    const int end = c;
    ++c;
    cells.push_back(GlyphCell{ch, first - 1, end - first + 4, first, end});
  }
  return cells;
}

}  // namespace content
