// The shipped font picture must meet the glyph layout the font loader scans
// for: 94 runs of inked columns, '!' to '~', each cell clear of the next.

#include "../../tools/content/FontCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace content;

namespace {

std::string demoFontPath() { return demoFolder() + "/default_font.png"; }

// Columns from a picture description: '#' inked, '.' empty.
std::vector<bool> columns(const std::string& pattern) {
  std::vector<bool> empty;
  for (char c : pattern) empty.push_back(c == '.');
  return empty;
}

// A synthetic RGBA picture, one row per string, alpha 255 at '#', the
// given alpha at '1', 0 elsewhere.
PngPixels picture(const std::vector<std::string>& rows, unsigned char faint = 1) {
  PngPixels p;
  p.width = static_cast<int>(rows[0].size());
  p.height = static_cast<int>(rows.size());
  p.channels = 4;
  for (const std::string& row : rows)
    for (char c : row) {
      p.bytes.insert(p.bytes.end(), {255, 255, 255, 0});
      p.bytes.back() = c == '#' ? 255 : c == '1' ? faint : 0;
    }
  return p;
}

// 94 glyphs of the given ink pattern, separated by `gap` empty columns,
// padded with empty columns to `width`.
std::string glyphRow(const std::string& ink, int gap, int width) {
  std::string row = "..";
  for (int i = 0; i < kGlyphCount; ++i) row += ink + std::string(gap, '.');
  row.resize(width, '.');
  return row;
}

TEST(ContentFontTest, DemoFontHas94SeparatedGlyphRuns) {
  ASSERT_TRUE(std::ifstream(demoFontPath()).good()) << demoFontPath();
  PngPixels font = readPng(demoFontPath());
  EXPECT_EQ(font.channels, 4);
  EXPECT_GE(font.height, 16);
  EXPECT_LE(font.height, 32);
  EXPECT_EQ(checkFontSheet(font), "");
}

TEST(ContentFontTest, DemoFontGlyphsAreWhite) {
  ASSERT_TRUE(std::ifstream(demoFontPath()).good()) << demoFontPath();
  PngPixels font = readPng(demoFontPath());
  for (int y = 0; y < font.height; ++y)
    for (int x = 0; x < font.width; ++x)
      if (font.sample(x, y, 3) != 0) {
        ASSERT_EQ(font.sample(x, y, 0), 255) << x << "," << y;
        ASSERT_EQ(font.sample(x, y, 1), 255) << x << "," << y;
        ASSERT_EQ(font.sample(x, y, 2), 255) << x << "," << y;
      }
}

TEST(ContentFontTest, ScanGivesCellsOneColumnBeforeAndThreeAfterTheInk) {
  std::vector<GlyphCell> cells = scanGlyphCells(columns("..##....###......#....."));
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].character, '!');
  EXPECT_EQ(cells[0].start, 1);
  EXPECT_EQ(cells[0].width, 6);
  EXPECT_EQ(cells[1].character, '"');
  EXPECT_EQ(cells[1].start, 7);
  EXPECT_EQ(cells[1].width, 7);
  EXPECT_EQ(cells[2].start, 16);
  EXPECT_EQ(cells[2].width, 5);
}

TEST(ContentFontTest, ScanCountsRunsLikeTheLoader) {
  struct Case {
    const char* pattern;
    int runs;
    size_t cells;
  };
  const Case cases[] = {
      {"........", 0, 0},
      {"#.#.", 2, 2},   // ink from column 0: the first cell starts at -1
      {".#.##", 2, 1},  // the last run touches the edge: no closing column, not taken
      {"##.#", 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countInkRuns(columns(c.pattern)), c.runs) << c.pattern;
    EXPECT_EQ(scanGlyphCells(columns(c.pattern)).size(), c.cells) << c.pattern;
  }
}

TEST(ContentFontTest, CheckRejectsBrokenFontPictures) {
  const int width = 1024;
  const std::string good = glyphRow("#1#", 4, width);
  EXPECT_EQ(checkFontSheet(picture({good, good})), "");
  // A glyph made of two strokes with an unbridged gap counts twice.
  EXPECT_NE(checkFontSheet(picture({glyphRow("#.#", 4, width)})).find("188 glyph runs"), std::string::npos);
  // The bridge must not round to zero alpha.
  EXPECT_NE(checkFontSheet(picture({good}, 0)), "");
  // Two empty columns between glyphs: the cell of one covers the next.
  EXPECT_NE(checkFontSheet(picture({glyphRow("#", 2, width)})).find("reaches the next glyph"), std::string::npos);
  // The loader stretches sizes that are not powers of two.
  EXPECT_NE(checkFontSheet(picture({glyphRow("#", 4, 1000)})).find("power of two"), std::string::npos);
  // Only 93 glyphs.
  std::string short93 = good;
  short93.replace(short93.find("#1#"), 3, "...");
  EXPECT_NE(checkFontSheet(picture({short93})).find("93 glyph runs"), std::string::npos);
}

TEST(ContentFontTest, CheckRejectsPictureWithoutAlpha) {
  PngPixels rgb;
  rgb.width = 4;
  rgb.height = 4;
  rgb.channels = 3;
  rgb.bytes.assign(48, 255);
  EXPECT_EQ(checkFontSheet(rgb), "font picture has no alpha channel");
}

}  // namespace
