/*
 * Paints the whole card into one square Picture, back to front: background and glow, title, island
 * and coins, the controls panel, then the play button. Each step blends over the previous ones, so
 * moving a call changes what covers what. TitleFaces supplies the fonts for the card's own text,
 * while MenuPainter draws the panel and button and the shapes and text helpers do the rest. The
 * layout is in fixed pixels, and drawControls checks that its text fits the panel.
 */
#pragma once

// Title and help card of the demo game, shown stretched to fit the window
// before play starts. The picture is square, so it keeps its shape at any
// window size; its text is drawn large because the window shows it at
// about 600 x 600.

#include <string>
#include <vector>

#include "Iso.h"
#include "Menus.h"
#include "Picture.h"
#include "Shapes.h"
#include "TextFace.h"

namespace content {

const Rgba kCoinGold = rgba(1.0f, 0.80f, 0.26f, 1.0f);

// Faces sized for a picture seen at roughly 0.6 of its size.
struct TitleFaces {
  const TextFace title{kSansBoldPath, 104};
  const TextFace subtitle{kSansPath, 34};
  const TextFace heading{kSansBoldPath, 22};
  const TextFace key{kSansBoldPath, 23};
  const TextFace action{kSansPath, 26};
  const TextFace play{kSansBoldPath, 36};
};

inline void drawCoin(Picture& pic, float cx, float cy, float radius) {
  // A square box with radius equal to half its side is drawn as a circle, so the rounded box
  // functions serve for the whole coin.
  const Box disc{cx - radius, cy - radius, cx + radius, cy + radius};
  shadowRoundedBox(pic, disc.moved(0, radius * 0.35f), radius, radius * 0.5f, rgba(0, 0, 0, 0.35f));
  fillRoundedBox(pic, disc, radius, verticalGradient(disc, rgba(1.0f, 0.90f, 0.45f), rgba(0.85f, 0.55f, 0.10f)));
  const Box face = disc.inset(radius * 0.22f);
  // The gradient runs dark to light, the reverse of the rim's, which makes the face look sunken.
  // For radius 22 the inset is 4.84 and the face radius 17.16.
  fillRoundedBox(pic, face, face.width() * 0.5f, verticalGradient(face, rgba(0.92f, 0.62f, 0.14f), kCoinGold));
  strokeRoundedBox(pic, face, face.width() * 0.5f, 1.5f, solid(rgba(0.70f, 0.42f, 0.06f, 0.85f)));
  strokeRoundedBox(pic, disc, radius, 1.5f, solid(rgba(0.55f, 0.33f, 0.05f, 0.9f)));
  // Glint on the upper left.
  const Box glint{cx - radius * 0.55f, cy - radius * 0.62f, cx - radius * 0.15f, cy - radius * 0.40f};
  fillRoundedBox(pic, glint, glint.height() * 0.5f, solid(rgba(1, 1, 1, 0.55f)));
}

// Soft round light behind the island.
inline void drawGlow(Picture& pic, float cx, float cy, float radius, Rgba color) {
  pic.forEach([&](int x, int y, Rgba&) {
    const float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
    const float t = 1.0f - smoothstep(0.0f, 1.0f, std::sqrt(dx * dx + dy * dy));
    // Squaring t narrows the bright middle: halfway out t is 0.5, so only a quarter of the
    // colour's alpha is applied.
    if (t > 0.0f) pic.blend(x, y, color, t * t);
  });
}

// A key cap with the key's name; gives its right edge.
inline int drawKeyCap(Picture& pic, const TextFace& face, const std::string& key, int x, int baseline) {
  // Leaves 14 pixels on either side of the name, and short names such as K share the minimum width
  // of 56.
  const int capWidth = std::max(56, face.measure(key) + 28);
  const Box cap{static_cast<float>(x), static_cast<float>(baseline - 28), static_cast<float>(x + capWidth),
                static_cast<float>(baseline + 10)};
  fillRoundedBox(pic, cap.moved(0, 3), 8.0f, solid(rgba(0, 0, 0, 0.35f)));
  fillRoundedBox(pic, cap, 8.0f, verticalGradient(cap, rgba(1, 1, 1, 0.22f), rgba(1, 1, 1, 0.10f)));
  strokeRoundedBox(pic, cap, 8.0f, 1.5f, solid(rgba(1, 1, 1, 0.30f)));
  // The name is centred on the cap, whose middle is 9 pixels above the given baseline, so its own
  // baseline follows from the cap height and may differ slightly from that of the action text.
  face.drawCentered(pic, key, cap.centerX(), cap.centerY(), palette::kText);
  return x + capWidth;
}

inline void drawControls(Picture& pic, const TitleFaces& t, const Box& panel) {
  struct Control {
    const char* key;
    const char* action;
  };
  // Controls sharing a row are listed together.
  const std::vector<std::vector<Control>> rows = {{{"E / D", "walk forward / back"}},
                                                  {{"S / F", "step left / right"}},
                                                  {{"Arrows", "turn and walk"}},
                                                  {{"Space", "jump"}},
                                                  {{"Mouse", "look around"}},
                                                  {{"O / P", "camera closer / farther"}},
                                                  {{"K", "save"}, {"L", "load"}},
                                                  {{"Esc", "menu"}}};
  const int left = static_cast<int>(panel.x0) + 30, actionColumn = left + 138;
  const int right = static_cast<int>(panel.x1) - 24;
  const int kRowStep = 49;
  int baseline = static_cast<int>(panel.y0) + 58;
  t.heading.draw(pic, "CONTROLS", left, baseline, palette::kAccent, 3);
  // The tracking of 3 must match the draw call above, or the rule would start too close to the
  // heading or too far from it.
  const float lineStart = static_cast<float>(left + t.heading.measure("CONTROLS", 3) + 14);
  // Half a cap height above the baseline, level with the middle of the capitals.
  const float lineY = baseline - t.heading.capHeight() * 0.5f;
  drawLine(pic, Point{lineStart, lineY}, Point{static_cast<float>(right), lineY}, 1.5f, solid(palette::kHairline));
  baseline += 60;
  for (const std::vector<Control>& row : rows) {
    int x = left;
    for (size_t i = 0; i < row.size(); ++i) {
      const int capEnd = drawKeyCap(pic, t.key, row[i].key, x, baseline);
      // The first action of a row starts at the shared column unless its cap reaches too far;
      // later ones simply follow their cap by 16 pixels.
      const int textX = i == 0 ? std::max(actionColumn, capEnd + 16) : capEnd + 16;
      t.action.draw(pic, row[i].action, textX, baseline, palette::kTextDim);
      // The 40 is the gap before the next key on the row. The check below takes it off again to
      // test where the text really ends.
      x = textX + t.action.measure(row[i].action) + 40;
      CHECK_MSG(x - 40 <= right, ("control text too wide: " + std::string(row[i].action)).c_str());
    }
    baseline += kRowStep;
  }
  // Baseline has moved one step past the last row, so the step is taken back and 16 pixels are
  // kept below. With the panel used here the eight rows end at 765, and 781 fits within 790.
  CHECK_MSG(baseline - kRowStep + 16 <= panel.y1, "controls do not fit their panel");
}

inline Picture makeTitleCard(const MenuPainter& p, const CubeFaces& faces) {
  const int size = kMenuPictureSize;
  const float edge = static_cast<float>(size);
  Picture pic(size, size, true, rgba(0, 0, 0, 1));
  const Box whole{0, 0, edge, edge};
  // With radius 0 even the border pixels have their centres half a pixel inside, so they get full
  // coverage. Blending onto the opaque canvas keeps alpha at 1 throughout.
  fillRoundedBox(pic, whole, 0.0f, verticalGradient(whole, rgba(0.13f, 0.22f, 0.40f), rgba(0.03f, 0.05f, 0.10f)));
  drawGlow(pic, 235.0f, 520.0f, 330.0f, rgba(0.45f, 0.72f, 1.0f, 0.22f));
  strokeRoundedBox(pic, whole.inset(18.0f), 26.0f, 1.5f, solid(palette::kHairline));

  // Title block.
  const TitleFaces t;
  const std::string title = "Coin Island";
  // Placed by hand instead of with drawCentered, because the shadow and the title share one
  // measured x and a fixed baseline. The shadow goes first so the gold covers it.
  const int titleX = static_cast<int>(std::lround(edge * 0.5f - t.title.measure(title) * 0.5f));
  t.title.draw(pic, title, titleX + 4, 168 + 5, rgba(0, 0, 0, 0.45f));
  t.title.draw(pic, title, titleX, 168, kCoinGold);
  t.subtitle.drawCentered(pic, "a tiny cube world game", edge * 0.5f, 222.0f, palette::kTextDim);
  fillRoundedBox(pic, Box{edge * 0.5f - 48, 256, edge * 0.5f + 48, 261}, 2.5f, solid(palette::kAccent));

  // The island with coins floating round it.
  drawIsland(pic, faces, 232.0f, 506.0f, 36.0f);
  // Drawn after the island, so a coin covers it wherever the two overlap.
  drawCoin(pic, 92.0f, 360.0f, 22.0f);
  drawCoin(pic, 392.0f, 392.0f, 18.0f);
  drawCoin(pic, 400.0f, 660.0f, 24.0f);
  drawCoin(pic, 80.0f, 620.0f, 16.0f);

  // This box and the ones for the coins and button do not follow kMenuPictureSize; only the title
  // block and background do. Changing the size means moving these as well.
  const Box panel{440, 304, 994, 790};
  p.card(pic, panel, 24.0f);
  drawControls(pic, t, panel);

  const Box play{292, 846, 732, 926};
  p.button(pic, play, styles::kPrimary);
  // The label comes after the button, which would otherwise be painted over it.
  p.label(pic, t.play, "Press Enter to play", play.centerX(), play.centerY(), palette::kText);
  return pic;
}

}  // namespace content
