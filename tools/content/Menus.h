#pragma once

// Menu pictures, the menu pointer, the editor's help panel and the loading
// card. The main and options menus are drawn at (0, 0) of an 800 x 600
// window; every button sits inside the click rectangle the game tests.

#include <string>
#include <vector>

#include "CubeTextures.h"
#include "EditorHelp.h"
#include "Iso.h"
#include "Picture.h"
#include "Shapes.h"
#include "TextFace.h"

namespace content {

const int kMenuPictureSize = 1024;

// Colours shared by all menu pictures.
namespace palette {
const Rgba kText = rgba(1.0f, 1.0f, 1.0f, 1.0f);
const Rgba kTextDim = rgba(0.72f, 0.78f, 0.88f, 1.0f);
const Rgba kAccent = rgba(0.45f, 0.72f, 1.0f, 1.0f);
const Rgba kCardTop = rgba(0.08f, 0.10f, 0.15f, 0.82f);
const Rgba kCardBottom = rgba(0.05f, 0.06f, 0.10f, 0.86f);
const Rgba kHairline = rgba(1.0f, 1.0f, 1.0f, 0.14f);
}  // namespace palette

struct ButtonStyle {
  Rgba top, bottom, border;
};

namespace styles {
const ButtonStyle kPrimary{rgba(0.28f, 0.56f, 0.90f, 0.96f), rgba(0.16f, 0.38f, 0.72f, 0.96f),
                           rgba(0.65f, 0.82f, 1.0f, 0.55f)};
const ButtonStyle kNeutral{rgba(0.27f, 0.31f, 0.40f, 0.94f), rgba(0.18f, 0.21f, 0.28f, 0.94f),
                           rgba(1.0f, 1.0f, 1.0f, 0.20f)};
const ButtonStyle kDanger{rgba(0.82f, 0.32f, 0.32f, 0.96f), rgba(0.60f, 0.18f, 0.21f, 0.96f),
                          rgba(1.0f, 0.72f, 0.72f, 0.50f)};
}  // namespace styles

class MenuPainter {
 public:
  MenuPainter()
      : bold12(kSansBoldPath, 12),
        bold13(kSansBoldPath, 13),
        bold14(kSansBoldPath, 14),
        bold18(kSansBoldPath, 18),
        bold22(kSansBoldPath, 22),
        bold30(kSansBoldPath, 30),
        regular11(kSansPath, 11),
        regular13(kSansPath, 13),
        regular14(kSansPath, 14) {}

  const TextFace bold12, bold13, bold14, bold18, bold22, bold30;
  const TextFace regular11, regular13, regular14;

  void card(Picture& pic, const Box& box, float radius) const {
    shadowRoundedBox(pic, box.moved(0, 6), radius, 22.0f, rgba(0, 0, 0, 0.45f));
    fillRoundedBox(pic, box, radius, verticalGradient(box, palette::kCardTop, palette::kCardBottom));
    strokeRoundedBox(pic, box, radius, 1.0f, solid(rgba(1, 1, 1, 0.10f)));
  }

  void button(Picture& pic, const Box& box, const ButtonStyle& style) const {
    const float radius = 9.0f;
    shadowRoundedBox(pic, box.moved(0, 2), radius, 5.0f, rgba(0, 0, 0, 0.40f));
    fillRoundedBox(pic, box, radius, verticalGradient(box, style.top, style.bottom));
    // Soft light on the upper half.
    Box upper{box.x0 + 1, box.y0 + 1, box.x1 - 1, box.centerY()};
    fillRoundedBox(pic, upper, radius - 1, verticalGradient(upper, rgba(1, 1, 1, 0.10f), rgba(1, 1, 1, 0.0f)));
    strokeRoundedBox(pic, box, radius, 1.0f, solid(style.border));
  }

  // Centred label with a faint shadow for contrast.
  void label(Picture& pic, const TextFace& face, const std::string& text, float cx, float cy, Rgba color) const {
    face.drawCentered(pic, text, cx + 1, cy + 1, rgba(0, 0, 0, 0.35f));
    face.drawCentered(pic, text, cx, cy, color);
  }

  // Button with one line, or a main line and a smaller caption.
  void labelledButton(Picture& pic, const Box& box, const ButtonStyle& style, const std::string& main,
                      const std::string& caption, const TextFace& mainFace) const {
    button(pic, box, style);
    CHECK_MSG(mainFace.measure(main) <= box.width() - 8, ("button label too wide: " + main).c_str());
    if (caption.empty()) {
      label(pic, mainFace, main, box.centerX(), box.centerY(), palette::kText);
      return;
    }
    CHECK_MSG(regular11.measure(caption) <= box.width() - 8, ("button caption too wide: " + caption).c_str());
    label(pic, mainFace, main, box.centerX(), box.centerY() - 6.0f, palette::kText);
    regular11.drawCentered(pic, caption, box.centerX(), box.centerY() + 11.0f, rgba(0.85f, 0.90f, 1.0f, 0.85f));
  }

  // Section heading in spaced capitals with a hairline running to `lineEnd`.
  void heading(Picture& pic, const std::string& text, int x, int baseline, float lineEnd) const {
    const int tracking = 1;
    bold12.draw(pic, text, x, baseline, palette::kAccent, tracking);
    const float lineStart = static_cast<float>(x + bold12.measure(text, tracking) + 8);
    const float lineY = baseline - bold12.capHeight() * 0.5f;
    if (lineEnd > lineStart) drawLine(pic, Point{lineStart, lineY}, Point{lineEnd, lineY}, 1.0f, solid(palette::kHairline));
  }

  // A key cap such as [Esc] followed by what it does; gives the x after it.
  int keyHint(Picture& pic, const std::string& key, const std::string& text, int x, int baseline) const {
    const int keyWidth = std::max(22, bold12.measure(key) + 12);
    Box cap{static_cast<float>(x), static_cast<float>(baseline - 15), static_cast<float>(x + keyWidth),
            static_cast<float>(baseline + 5)};
    fillRoundedBox(pic, cap, 5.0f, solid(rgba(1, 1, 1, 0.12f)));
    strokeRoundedBox(pic, cap, 5.0f, 1.0f, solid(rgba(1, 1, 1, 0.25f)));
    bold12.drawCentered(pic, key, cap.centerX(), cap.centerY(), palette::kText);
    regular13.draw(pic, text, x + keyWidth + 8, baseline, palette::kTextDim);
    return x + keyWidth + 8 + regular13.measure(text);
  }
};

// The click rectangle (x0, y0) .. (x1, y1), exclusive bounds, as a button
// box kept a little inside it.
inline Box clickBox(int x0, int y0, int x1, int y1, float margin) {
  return Box{x0 + margin, y0 + margin, x1 - margin, y1 - margin};
}

struct CubeFaces {
  Picture grassTop = makeGrassTop();
  Picture grassSide = makeGrassSide();
  Picture dirt = makeDirt();
  Picture stone = makeStone();
  Picture wood = makeWood();
  Picture woodTop = makeWoodTop();
  Picture leaves = makeLeaves();
  Picture sand = makeSand();
  Picture brick = makeBrick();
};

// A small floating island with a tree, for the main menu.
inline void drawIsland(Picture& pic, const CubeFaces& f, float ox, float oy, float edge) {
  IsoScene scene(ox, oy, edge);
  const int n = 5;
  for (int x = 0; x < n; ++x)
    for (int z = 0; z < n; ++z) {
      const bool corner = (x == 0 || x == n - 1) && (z == 0 || z == n - 1);
      if (corner && (x + z) % 8 == 0) continue;  // the far and near corners are cut away
      const bool beach = x == n - 1 && z >= 1;
      if (beach) {
        scene.add(x, 0, z, f.sand, f.sand);
      } else {
        scene.add(x, 0, z, f.grassTop, f.grassSide);
      }
      scene.add(x, -1, z, f.dirt, f.dirt);
      if (x >= 1 && x <= n - 2 && z >= 1 && z <= n - 2) scene.add(x, -2, z, f.stone, f.stone);
    }
  scene.add(2, -3, 2, f.stone, f.stone);
  // Tree.
  for (int y = 1; y <= 3; ++y) scene.add(1, y, 1, f.woodTop, f.wood);
  for (int x = 0; x <= 2; ++x)
    for (int z = 0; z <= 2; ++z) {
      scene.add(x, 4, z, f.leaves, f.leaves);
      if ((x + z) % 2 == 1) scene.add(x, 3, z, f.leaves, f.leaves);
    }
  scene.add(1, 5, 1, f.leaves, f.leaves);
  // A little wall and a crate of stone.
  scene.add(3, 1, 1, f.brick, f.brick);
  scene.add(3, 1, 2, f.brick, f.brick);
  scene.add(3, 2, 1, f.brick, f.brick);
  scene.add(1, 1, 3, f.stone, f.stone);
  scene.draw(pic);
}

inline Picture makeMainMenu(const MenuPainter& p, const CubeFaces& faces) {
  Picture pic(kMenuPictureSize, kMenuPictureSize, true);
  p.card(pic, Box{24, 24, 776, 576}, 18.0f);
  p.bold30.draw(pic, "Main menu", 50, 74, palette::kText);
  fillRoundedBox(pic, Box{50, 86, 110, 90}, 2.0f, solid(palette::kAccent));
  // The game writes its version and frame rate at (155, 100) and one font
  // line below; the card stays plain there.
  p.labelledButton(pic, clickBox(50, 150, 150, 215, 1.0f), styles::kPrimary, "Resume", "", p.bold18);
  p.labelledButton(pic, clickBox(50, 250, 150, 315, 1.0f), styles::kNeutral, "Options", "", p.bold18);
  p.labelledButton(pic, clickBox(50, 350, 150, 415, 1.0f), styles::kDanger, "Quit", "", p.bold18);
  drawIsland(pic, faces, 590.0f, 300.0f, 30.0f);
  int x = p.keyHint(pic, "Esc", "resume", 50, 540);
  p.keyHint(pic, "Q", "quit", x + 24, 540);
  return pic;
}

inline Picture makeOptionsMenu(const MenuPainter& p) {
  Picture pic(kMenuPictureSize, kMenuPictureSize, true);
  p.card(pic, Box{24, -30, 776, 584}, 18.0f);
  p.bold22.draw(pic, "Options", 50, 39, palette::kText);
  p.labelledButton(pic, clickBox(200, 10, 270, 50, 1.0f), styles::kNeutral, "\u2190 Back", "", p.bold14);
  drawLine(pic, Point{50, 66}, Point{750, 66}, 1.0f, solid(palette::kHairline));
  p.regular13.draw(pic, "Display mode, view distance, shadows and mouse, for this session.", 50, 94,
                   palette::kTextDim);

  const float m = 3.0f;  // gap between neighbouring buttons is twice this
  // Display: two rows of four 100 x 50 cells from x = 50.
  p.heading(pic, "DISPLAY", 50, 138, 450);
  struct Cell {
    const char* main;
    const char* caption;
  };
  const Cell display[2][4] = {
      {{"Windowed", "800 \u00d7 600"}, {"Desktop", "full screen"}, {"640\u00d7480", "full screen"},
       {"800\u00d7600", "full screen"}},
      {{"1024\u00d7768", "full screen"}, {"1280\u00d71024", "full screen"}, {"1280\u00d7800", "full screen"},
       {"1920\u00d71200", "full screen"}}};
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 4; ++c) {
      const int x0 = 50 + 100 * c, y0 = 150 + 50 * row;
      p.labelledButton(pic, clickBox(x0, y0, x0 + 100, y0 + 50, m), styles::kNeutral, display[row][c].main,
                       display[row][c].caption, p.bold13);
    }
  p.regular11.draw(pic, "Full-screen modes change the display resolution. The windowed mode", 52, 272,
                   palette::kTextDim);
  p.regular11.draw(pic, "is only available until a full-screen mode has been chosen.", 52, 287, palette::kTextDim);

  // View distance and mouse share the row 350 .. 400.
  p.heading(pic, "VIEW DISTANCE", 50, 338, 250);
  p.labelledButton(pic, clickBox(50, 350, 150, 400, m), styles::kNeutral, "\u2212", "nearer", p.bold22);
  p.labelledButton(pic, clickBox(150, 350, 250, 400, m), styles::kNeutral, "+", "farther", p.bold22);

  p.heading(pic, "MOUSE", 350, 338, 450);
  p.labelledButton(pic, clickBox(350, 350, 450, 400, m), styles::kNeutral, "Normal", "vertical axis", p.bold14);
  p.labelledButton(pic, clickBox(350, 400, 450, 450, m), styles::kNeutral, "Reversed", "vertical axis", p.bold14);

  p.heading(pic, "CUBE SHADOWS", 50, 438, 250);
  p.labelledButton(pic, clickBox(50, 450, 150, 500, m), styles::kNeutral, "Off", "flat light", p.bold14);
  p.labelledButton(pic, clickBox(150, 450, 250, 500, m), styles::kNeutral, "On", "cast shadows", p.bold14);

  // Notes on the right.
  Box notes{500, 150, 750, 300};
  fillRoundedBox(pic, notes, 12.0f, solid(rgba(1, 1, 1, 0.05f)));
  strokeRoundedBox(pic, notes, 12.0f, 1.0f, solid(rgba(1, 1, 1, 0.10f)));
  p.bold14.draw(pic, "Good to know", 518, 178, palette::kAccent);
  p.regular13.draw(pic, "Changes apply at once and", 518, 204, palette::kTextDim);
  p.regular13.draw(pic, "last until the game is closed.", 518, 222, palette::kTextDim);
  p.regular13.draw(pic, "A longer view distance shows", 518, 248, palette::kTextDim);
  p.regular13.draw(pic, "more of the world but is slower.", 518, 266, palette::kTextDim);
  p.keyHint(pic, "any key", "back to the main menu", 50, 552);
  return pic;
}

// Arrow pointer, tip on the top-left pixel (the sprite's hot spot).
inline Picture makeMousePointer() {
  Picture pic(32, 32, true);
  // Outline of the arrow; moved in by its outline width so the dark rim is
  // whole and the tip still lands on pixel (0, 0).
  std::vector<Point> arrow = {{0.0f, 0.0f},   {0.0f, 22.0f}, {5.5f, 17.0f}, {9.5f, 26.0f},
                              {13.0f, 24.5f}, {9.0f, 15.8f}, {16.0f, 15.8f}};
  for (Point& q : arrow) q = Point{q.x + 0.8f, q.y + 0.8f};
  std::vector<Point> shadow;
  for (const Point& q : arrow) shadow.push_back(Point{q.x + 1.5f, q.y + 2.0f});
  fillPolygon(pic, shadow, solid(rgba(0, 0, 0, 0.35f)), 0.5f, 2.5f);
  fillPolygon(pic, arrow, solid(rgba(0.05f, 0.06f, 0.08f, 1.0f)), 0.6f);
  fillPolygon(pic, arrow, verticalGradient(Box{0, 0, 16, 26}, rgba(1, 1, 1), rgba(0.86f, 0.90f, 0.96f)), -0.9f);
  return pic;
}

// Help panel shown under the editor's "Help" menu, which opens at (150,
// 100) with its title bar 30 pixels high: the panel fills the top-left
// 640 x 464 pixels of the picture, so an 800 x 600 window shows it whole.
inline Picture makeEditorBox(const MenuPainter& p) {
  const int panelWidth = 640, panelHeight = 464;
  Picture pic(1024, 512, true, rgba(0, 0, 0, 0));
  Box panel{0, 0, static_cast<float>(panelWidth), static_cast<float>(panelHeight)};
  // Opaque, so that the world behind never shows through the text.
  fillRoundedBox(pic, panel, 12.0f,
                 verticalGradient(panel, rgba(0.09f, 0.11f, 0.16f, 1.0f), rgba(0.05f, 0.06f, 0.10f, 1.0f)));
  strokeRoundedBox(pic, panel.inset(0.5f), 12.0f, 1.0f, solid(rgba(0.30f, 0.34f, 0.42f, 1.0f)));
  p.bold18.draw(pic, "Editor keys", 18, 32, palette::kText);
  fillRoundedBox(pic, Box{18, 40, 62, 43}, 1.5f, solid(palette::kAccent));
  p.regular13.draw(pic, "Most commands are also in the menus of the Menu button (top right).", 150, 32,
                   palette::kTextDim);

  const int columnX[2] = {16, 328};
  const int columnEnd[2] = {316, 630};
  const int keyWidth[2] = {90, 100};
  int y[2] = {68, 68};
  for (const EditorHelpSection& section : editorHelpSections()) {
    const int c = section.column;
    p.heading(pic, section.title, columnX[c], y[c], static_cast<float>(columnEnd[c]));
    y[c] += 18;
    for (const EditorHelpLine& line : section.lines) {
      CHECK_MSG(p.bold12.measure(line.keys) < keyWidth[c] - 4, line.keys);
      CHECK_MSG(columnX[c] + keyWidth[c] + p.regular13.measure(line.action) <= columnEnd[c], line.action);
      p.bold12.draw(pic, line.keys, columnX[c], y[c], rgba(0.92f, 0.95f, 1.0f));
      p.regular13.draw(pic, line.action, columnX[c] + keyWidth[c], y[c], palette::kTextDim);
      y[c] += 15;
    }
    y[c] += 6;
  }
  CHECK_MSG(y[0] <= panelHeight && y[1] <= panelHeight, "editor help does not fit its panel");
  return pic;
}

// Title card shown centred on a black screen while the world loads.
inline Picture makeLoadingCard(const MenuPainter& p, const CubeFaces& f) {
  Picture pic(512, 256, false, rgba(0, 0, 0, 1));
  Box card{20, 28, 492, 228};
  fillRoundedBox(pic, card, 16.0f, verticalGradient(card, rgba(0.09f, 0.11f, 0.17f), rgba(0.05f, 0.06f, 0.10f)));
  strokeRoundedBox(pic, card, 16.0f, 1.0f, solid(rgba(0.25f, 0.30f, 0.40f)));
  // Three cubes and one on top; the group spans 3.5 edges in height.
  const float edge = 34.0f;
  IsoScene scene(112.0f, card.centerY() + 0.25f * edge, edge);
  scene.add(1, 0, 0, f.grassTop, f.grassSide);
  scene.add(0, 0, 1, f.sand, f.sand);
  scene.add(0, 0, 0, f.stone, f.stone);
  scene.add(0, 1, 0, f.woodTop, f.wood);
  scene.draw(pic);
  p.bold30.draw(pic, "Loading\u2026", 204, 126, palette::kText);
  p.regular13.draw(pic, "Building the world, one cube at a time", 206, 152, palette::kTextDim);
  fillRoundedBox(pic, Box{206, 166, 292, 169}, 1.5f, solid(palette::kAccent));
  return pic;
}

}  // namespace content
