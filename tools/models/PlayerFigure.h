#pragma once

// The player: a blocky figure of six boxes (head, body, two arms, two legs)
// sharing one 128 x 128 picture of 16-pixel cells. The figure faces +z in
// its own space (the player turns it so that it looks where it walks), its
// feet are on y = 0, and it is 64 units tall, about two cubes once the game
// loads it at scale 0.3. Frames 1-3 are a walking cycle (standing, left leg
// forward, right leg forward), frames 4-5 flying: leaning forward with the
// arms stretched ahead and the legs kicking.

#include <string>

#include "Mesh.h"
#include "../content/Noise.h"
#include "../content/Picture.h"

namespace models {

constexpr int PLAYER_PICTURE_SIZE = 128;
constexpr int PLAYER_CELL = 16;
constexpr int PLAYER_FRAME_COUNT = 5;
constexpr float PLAYER_HEIGHT = 64.0f;

inline UvRect playerCell(int column, int row) {
  return pixelRect(column * PLAYER_CELL, row * PLAYER_CELL, (column + 1) * PLAYER_CELL, (row + 1) * PLAYER_CELL,
                   PLAYER_PICTURE_SIZE, PLAYER_PICTURE_SIZE);
}

// ----------------------------------------------------------------- picture

namespace playerColours {
const content::Rgba SKIN = content::rgba(0.93f, 0.74f, 0.58f);
const content::Rgba HAIR = content::rgba(0.33f, 0.2f, 0.1f);
const content::Rgba SHIRT = content::rgba(0.86f, 0.24f, 0.18f);
const content::Rgba EMBLEM = content::rgba(0.98f, 0.86f, 0.25f);
const content::Rgba BELT = content::rgba(0.2f, 0.14f, 0.1f);
const content::Rgba TROUSERS = content::rgba(0.2f, 0.3f, 0.62f);
const content::Rgba SHOE = content::rgba(0.26f, 0.17f, 0.1f);
const content::Rgba SOLE = content::rgba(0.12f, 0.1f, 0.08f);
const content::Rgba EYE_WHITE = content::rgba(0.97f, 0.97f, 0.97f);
const content::Rgba PUPIL = content::rgba(0.1f, 0.15f, 0.3f);
const content::Rgba MOUTH = content::rgba(0.62f, 0.25f, 0.22f);
}  // namespace playerColours

// Cell-relative pixel rectangle [x0, x1) x [y0, y1), with a faint weave so
// large faces do not look flat.
inline void paintCellRect(content::Picture& picture, int column, int row, int x0, int y0, int x1, int y1,
                          content::Rgba colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int px = column * PLAYER_CELL + x;
      const int py = row * PLAYER_CELL + y;
      const float weave = 0.94f + 0.08f * content::hashUnit(px, py, 0x51A7u);
      content::Rgba shaded = content::scaled(colour, weave);
      shaded.a = 1.0f;
      picture.at(px, py) = shaded;
    }
}

inline void paintCell(content::Picture& picture, int column, int row, content::Rgba colour) {
  paintCellRect(picture, column, row, 0, 0, PLAYER_CELL, PLAYER_CELL, colour);
}

inline content::Picture paintPlayerPicture() {
  using namespace playerColours;
  content::Picture picture(PLAYER_PICTURE_SIZE, PLAYER_PICTURE_SIZE, false, content::rgba(0.5f, 0.5f, 0.5f));
  // Row 0, head: face, side, back, top, bottom.
  paintCell(picture, 0, 0, SKIN);
  paintCellRect(picture, 0, 0, 0, 0, 16, 4, HAIR);
  paintCellRect(picture, 0, 0, 3, 5, 7, 6, HAIR);  // brows
  paintCellRect(picture, 0, 0, 9, 5, 13, 6, HAIR);
  paintCellRect(picture, 0, 0, 3, 7, 7, 9, EYE_WHITE);
  paintCellRect(picture, 0, 0, 9, 7, 13, 9, EYE_WHITE);
  paintCellRect(picture, 0, 0, 5, 7, 7, 9, PUPIL);
  paintCellRect(picture, 0, 0, 9, 7, 11, 9, PUPIL);
  paintCellRect(picture, 0, 0, 7, 9, 9, 11, content::scaled(SKIN, 0.85f));  // nose shadow
  paintCellRect(picture, 0, 0, 5, 12, 11, 13, MOUTH);
  paintCell(picture, 1, 0, SKIN);
  paintCellRect(picture, 1, 0, 0, 0, 16, 5, HAIR);
  // Both sides use this cell, mirrored front to back: keep it symmetric.
  paintCellRect(picture, 1, 0, 6, 7, 10, 11, content::scaled(SKIN, 0.88f));  // ear
  paintCell(picture, 2, 0, HAIR);
  paintCellRect(picture, 2, 0, 0, 13, 16, 16, content::scaled(SKIN, 0.9f));  // neck
  paintCell(picture, 3, 0, HAIR);
  paintCell(picture, 4, 0, content::scaled(SKIN, 0.8f));
  // Row 1, body: front, back, side (a belt over the trousers), top, bottom.
  for (int column = 0; column < 3; ++column) {
    paintCell(picture, column, 1, SHIRT);
    paintCellRect(picture, column, 1, 0, 13, 16, 15, BELT);
    paintCellRect(picture, column, 1, 0, 15, 16, 16, TROUSERS);
  }
  paintCellRect(picture, 0, 1, 6, 3, 10, 7, EMBLEM);
  paintCellRect(picture, 0, 1, 7, 2, 9, 8, EMBLEM);
  paintCellRect(picture, 0, 1, 7, 13, 9, 15, EMBLEM);  // buckle
  paintCell(picture, 3, 1, SHIRT);
  paintCellRect(picture, 3, 1, 5, 4, 11, 12, content::scaled(SKIN, 0.9f));  // neck seen from above
  paintCell(picture, 4, 1, TROUSERS);
  // Row 2, arm: sides (sleeve over the hand), top, palm.
  paintCell(picture, 0, 2, SKIN);
  paintCellRect(picture, 0, 2, 0, 0, 16, 10, SHIRT);
  paintCellRect(picture, 0, 2, 0, 10, 16, 11, content::scaled(SHIRT, 0.7f));  // cuff
  paintCell(picture, 1, 2, SHIRT);
  paintCell(picture, 2, 2, content::scaled(SKIN, 0.9f));
  // Row 3, leg: sides (trousers over the shoe), top, sole.
  paintCell(picture, 0, 3, TROUSERS);
  paintCellRect(picture, 0, 3, 0, 12, 16, 16, SHOE);
  paintCellRect(picture, 0, 3, 0, 12, 16, 13, content::scaled(SHOE, 1.4f));  // lace line
  paintCell(picture, 1, 3, TROUSERS);
  paintCell(picture, 2, 3, SOLE);
  return picture;
}

// ----------------------------------------------------------------- shape --

// Degrees: legs and arms swing forward (+z) about the hip or shoulder, the
// arms also rise sideways, and the whole figure leans forward about the hip.
struct FigurePose {
  float leftLeg, rightLeg, leftArm, rightArm, armsRaised, lean;
};

inline FigurePose playerPose(int frame) {
  static const FigurePose POSES[PLAYER_FRAME_COUNT] = {
      {0, 0, 0, 0, 0, 0},          // standing
      {25, -25, -20, 20, 0, 0},    // left leg forward
      {-25, 25, 20, -20, 0, 0},    // right leg forward
      {-10, -25, 150, 165, 12, 55},  // flying: arms ahead, legs kicking
      {-25, -10, 165, 150, 4, 55},   // the other kick
  };
  CHECK(frame >= 0 && frame < PLAYER_FRAME_COUNT);
  return POSES[frame];
}

inline BoxSkin playerSkin(int row, int frontColumn, int backColumn, int sideColumn, int topColumn,
                          int bottomColumn) {
  return {playerCell(topColumn, row),  playerCell(bottomColumn, row), playerCell(frontColumn, row),
          playerCell(backColumn, row), playerCell(sideColumn, row),   playerCell(sideColumn, row)};
}

inline Mesh buildPlayerFrame(int frame) {
  const FigurePose pose = playerPose(frame);
  const float hipY = 26.0f;
  const float shoulderY = 45.0f;
  const Transform lean = rotationAbout('x', pose.lean, {0, hipY, 0});
  const BoxSkin head = playerSkin(0, 0, 2, 1, 3, 4);
  const BoxSkin body = playerSkin(1, 0, 1, 2, 3, 4);
  const BoxSkin arm = playerSkin(2, 0, 0, 0, 1, 2);
  const BoxSkin leg = playerSkin(3, 0, 0, 0, 1, 2);

  Mesh mesh;
  mesh.group("head");
  addBox(mesh, {-8, 48, -7}, {8, PLAYER_HEIGHT, 7}, head, lean);
  mesh.group("body");
  addBox(mesh, {-9.5f, 26, -5}, {9.5f, 48, 5}, body, lean);
  for (int side : {-1, 1}) {
    const float sign = static_cast<float>(side);
    // Left is -x: the figure faces +z with +y up.
    const bool left = side < 0;
    const Vec3 shoulder{sign * 12.0f, shoulderY, 0};
    const Transform swingArm = rotationAbout('x', -(left ? pose.leftArm : pose.rightArm), shoulder);
    const Transform raiseArm = rotationAbout('z', sign * pose.armsRaised, shoulder);
    mesh.group(left ? "left_arm" : "right_arm");
    const float armInner = 9.5f;
    const float armOuter = 14.5f;
    addBox(mesh, {left ? -armOuter : armInner, 24, -2.5f}, {left ? -armInner : armOuter, 48, 2.5f}, arm,
           lean.after(raiseArm.after(swingArm)));
    const Vec3 hip{sign * 5.0f, hipY, 0};
    const Transform swingLeg = rotationAbout('x', -(left ? pose.leftLeg : pose.rightLeg), hip);
    mesh.group(left ? "left_leg" : "right_leg");
    addBox(mesh, {left ? -9.0f : 1.0f, 0, -4}, {left ? -1.0f : 9.0f, hipY, 4}, leg, lean.after(swingLeg));
  }
  mesh.shift({0, -mesh.minY(), 0});
  return mesh;
}

inline std::string playerMaterialText() {
  return "# Generated by tools/make_models.\n"
         "newmtl player\n"
         "Ka 0.6 0.6 0.6\n"
         "Kd 1.0 1.0 1.0\n"
         "Ks 0.1 0.1 0.1\n"
         "Ns 100\n"
         "map_Kd player.png\n";
}

}  // namespace models
