/*
 * Checks glyph scanning, text layout, edit keys and sprite corners as plain arithmetic, without a
 * picture file or a window. The font cases build a row of empty and inked columns, let FontMetrics
 * find the glyphs in it, and use the resulting metrics for layout and for deciding which keys can
 * be typed. Expected positions therefore follow from the run widths chosen in fontWithRuns.
 */
#include "gl/Sprite.h"
#include "text/EditText.h"
#include "text/FontMetrics.h"

#include <gtest/gtest.h>

namespace {

// A synthetic font picture: runs of inked columns separated by empty ones.
std::vector<bool> columnsForRuns(const std::vector<int>& runWidths, int leading, int gap, int total) {
  std::vector<bool> empty(static_cast<size_t>(total), true);
  int c = leading;
  for (int width : runWidths) {
    for (int i = 0; i < width; ++i) empty[static_cast<size_t>(c + i)] = false;
    c += width + gap;
  }
  return empty;
}

// Run widths cycle through 1 to 5. Glyphs are assigned in order from '!', so 94 runs reach exactly
// '~' (33 + 93 = 126), and with the gaps they take 468 columns, well within 1024.
FontMetrics fontWithRuns(int runs, int leading) {
  std::vector<int> widths;
  for (int i = 0; i < runs; ++i) widths.push_back(1 + i % 5);
  FontMetrics metrics;
  metrics.scanGlyphs(columnsForRuns(widths, leading, 2, 1024), 1024, 20);
  return metrics;
}

TEST(FontGlyphScan, CellsStartOneBeforeTheInkAndEndThreePastIt) {
  // The first run is the single column 3, so its cell starts at 2 and is 1 + 4 = 5 wide.
  FontMetrics metrics = fontWithRuns(94, 3);
  EXPECT_EQ(metrics.getGlyphStart('!'), 2);
  EXPECT_EQ(metrics.getGlyphWidth('!'), 1 + 4);
  // '"' is the second run: inked columns 6..7.
  EXPECT_EQ(metrics.getGlyphStart('"'), 5);
  EXPECT_EQ(metrics.getGlyphWidth('"'), 2 + 4);
  EXPECT_TRUE(metrics.hasGlyph('~'));
  EXPECT_FALSE(metrics.hasGlyph(' '));
  EXPECT_FALSE(metrics.hasGlyph(0x80));
  EXPECT_FALSE(metrics.hasGlyph(0xFF));
}

TEST(FontGlyphScan, FirstColumnInkedAndTooFewRuns) {
  FontMetrics atEdge = fontWithRuns(94, 0);
  // The start is not clamped: ink in column 0 puts the cell at -1.
  EXPECT_EQ(atEdge.getGlyphStart('!'), -1);
  FontMetrics few = fontWithRuns(10, 1);
  EXPECT_TRUE(few.hasGlyph('!' + 9));
  EXPECT_FALSE(few.hasGlyph('!' + 10));
  EXPECT_FALSE(few.hasGlyph('~'));
}

TEST(FontLayout, AdvancesAndLines) {
  FontMetrics metrics = fontWithRuns(94, 3);
  std::vector<GlyphQuad> quads;
  auto collect = [&](const GlyphQuad& q) { quads.push_back(q); };
  // 'a' is run 64, five columns wide, so wa is 9 and wb is 5. The space adds 16 without a quad,
  // and the pen ends at 10 + 9 + 16 + 5 = 40.
  Int2 pen = metrics.layoutText(Float2(1.f, 1.f), "a b", 10, 5, collect);
  const int wa = metrics.getGlyphWidth('a');
  const int wb = metrics.getGlyphWidth('b');
  EXPECT_EQ(pen, Int2(10 + wa + 16 + wb, 5));
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].x, 10 + wa + 16);
  EXPECT_EQ(quads[0].height, 20);
  EXPECT_FLOAT_EQ(quads[0].leftS, metrics.getGlyphStart('a') / 1024.f);

  quads.clear();
  // The newline returns x to 0 and moves down by the height times the vertical scale, 20 * 0.5 =
  // 10.
  pen = metrics.layoutText(Float2(2.f, 0.5f), "\t\xC3x\ny", 0, 0, collect);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].x, 0);  // tab and byte 0xC3 draw nothing and do not advance
  EXPECT_EQ(quads[1].y, 10);
  EXPECT_EQ(pen, Int2(2 * metrics.getGlyphWidth('y'), 10));
}

TEST(FontLayout, WidthIsTheWidestLine) {
  FontMetrics metrics = fontWithRuns(94, 3);
  const int wa = metrics.getGlyphWidth('a');
  // A count of -1 measures the whole text, while 2 stops after two characters. A fractional result
  // is truncated: 1.5 * 9 = 13.5 gives 13.
  EXPECT_EQ(metrics.getTextWidth(-1, "a\naa a", 1.f), 2 * wa + 16 + wa);
  EXPECT_EQ(metrics.getTextWidth(2, "aaaa", 1.f), 2 * wa);
  EXPECT_EQ(metrics.getTextWidth(-1, "a", 1.5f), static_cast<int>(1.5f * wa));
}

TEST(EditTextKeys, EditingTable) {
  FontMetrics metrics = fontWithRuns(94, 3);
  std::string text = "abc";
  int cursor = 3;
  // Left takes the cursor from 3 to 2, so backspace removes the character before it, at index 1.
  // Delete then removes the one at the cursor, which stays put.
  applyEditKey(text, cursor, 255, 29, metrics);  // left
  applyEditKey(text, cursor, 255, 8, metrics);   // backspace deletes 'b'
  EXPECT_EQ(text, "ac");
  EXPECT_EQ(cursor, 1);
  applyEditKey(text, cursor, 255, 127, metrics);  // delete 'c'
  EXPECT_EQ(text, "a");
  applyEditKey(text, cursor, 255, 28, metrics);  // right at the end: nothing
  EXPECT_EQ(cursor, 1);
  applyEditKey(text, cursor, 255, 11, metrics);
  EXPECT_EQ(cursor, 0);
  applyEditKey(text, cursor, 255, 29, metrics);  // left at 0: nothing
  applyEditKey(text, cursor, 255, 8, metrics);   // backspace at 0: nothing
  // The space is accepted although hasGlyph is false for it, unlike the tab and 0xE9.
  applyEditKey(text, cursor, 255, ' ', metrics);
  applyEditKey(text, cursor, 255, '\t', metrics);  // no glyph: ignored
  applyEditKey(text, cursor, 255, 0xE9, metrics);  // no glyph: ignored
  EXPECT_EQ(text, " a");
  EXPECT_EQ(cursor, 1);
}

TEST(EditTextKeys, LengthLimit) {
  FontMetrics metrics = fontWithRuns(94, 3);
  std::string text(255, 'x');
  int cursor = 255;
  applyEditKey(text, cursor, 255, 'y', metrics);
  EXPECT_EQ(text.size(), 255u);
  // Backspace makes room for one character, which shows that the limit refuses only insertions and
  // leaves a full text editable.
  applyEditKey(text, cursor, 255, 8, metrics);
  applyEditKey(text, cursor, 255, 'y', metrics);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.back(), 'y');
}

TEST(SpriteGeometry, HotSpotsAndCorners) {
  Int2 hotSpot;
  // Halves round down: a height of 33 gives 16.
  ASSERT_TRUE(hotSpotForAlignment(2, 64, 33, hotSpot));
  EXPECT_EQ(hotSpot, Int2(32, 16));
  ASSERT_TRUE(hotSpotForAlignment(5, 64, 33, hotSpot));
  EXPECT_EQ(hotSpot, Int2(64, 16));
  EXPECT_FALSE(hotSpotForAlignment(0, 64, 33, hotSpot));
  EXPECT_FALSE(hotSpotForAlignment(6, 64, 33, hotSpot));

  // Index 2 is the corner at the position minus the hot spot; 3 lies across the width, 1 along the
  // height and 0 diagonally opposite.
  auto corners = computeSpriteCorners(Int2(0, 0), Int2(0, 0), 256, 256);
  EXPECT_EQ(corners[2], Int2(0, 0));
  EXPECT_EQ(corners[3], Int2(256, 0));
  EXPECT_EQ(corners[1], Int2(0, 256));
  EXPECT_NEAR(corners[0].x(), 256, 1);
  EXPECT_NEAR(corners[0].y(), 256, 1);
  // The approximate length overestimates far corners.
  auto wide = computeSpriteCorners(Int2(0, 0), Int2(0, 0), 1024, 16);
  EXPECT_EQ(wide[3], Int2(1026, 0));
  auto offset = computeSpriteCorners(Int2(100, 50), Int2(16, 16), 32, 32);
  EXPECT_EQ(offset[2], Int2(84, 34));
}

}  // namespace
