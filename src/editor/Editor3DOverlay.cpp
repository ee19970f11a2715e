// What the editor draws: the overlay in 2D (menu button, menus, status
// lines, the cube type dialog) and the wire boxes of the cursor in 3D.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "editor/EditorMenu.h"
#include "gl/DeviceManager.h"
#include "gl/GLManager.h"
#include "gl/Image.h"
#include "gl/Scene2D.h"
#include "gl/Scene3D.h"
#include "gl/Sprite.h"
#include "text/EditText.h"
#include "text/Font.h"
#include "world/CubeGrid.h"
#include "world/CubeType.h"
#include "world/CubeTypeManager.h"
#include "render/DrawBox.h"
#include "world/IndexedWorld.h"

#include <GL/glew.h>

#include <chrono>

namespace {

constexpr int FACE_SPRITE_SIZE = 50;
constexpr int FACE_SPRITE_STEP = 60;
const Float2 TEXT_SCALE(1.f, 1.f);
// How long a command's result stays on the notice line: three seconds, and
// at least some frames on a slow machine.
constexpr std::chrono::seconds NOTICE_DURATION(3);
constexpr int NOTICE_MIN_FRAMES = 30;
constexpr int CURSOR_CELL_MARGIN = 10;
constexpr int MENU_BUTTON_WIDTH = 100;
// The bottom lines: the script object type above the notice line.
constexpr int UPPER_BOTTOM_LINE = 50;
constexpr int NOTICE_LINE = 30;

void setColor(Color4 c) { glColor4ub(c.r, c.g, c.b, c.a); }

// Loads the view matrix in place of the current one, so the centre is in world coordinates
// whatever was set before. The push and pop act on the modelview stack, which the caller must have
// selected.
void drawWireBoxAt(Float3 centre, Float3 size) {
  glPushMatrix();
  glLoadMatrixf(deviceManager->scene3D->viewMatrix);
  glTranslatef(centre.x(), centre.y(), centre.z());
  drawBox(nullptr, false, size, Float3(1.f, 1.f, 1.f));
  glPopMatrix();
}

// Red boxes at the moving corner and, when marking, at the fixed corner and
// around the box the two cells span; the drawing state is restored after.
void drawCornerBoxes(Int3 moving, bool withFixed, Int3 fixed, float edge) {
  const Color4 remembered = GLManager::getCurrentColor();
  glColor4ub(255, 0, 0, 255);
  glMatrixMode(GL_MODELVIEW);
  const Float3 corner(edge, edge, edge);
  drawWireBoxAt(cellToWorld(moving), corner);
  if (withFixed) {
    drawWireBoxAt(cellToWorld(fixed), corner);
    Float3 centre;
    Float3 size;
    pickBox(fixed, moving, centre, size);
    drawWireBoxAt(centre, size);
  }
  setColor(remembered);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_BACK, GL_LINE);
  glPolygonMode(GL_FRONT, GL_FILL);
}

}  // namespace

std::string cursorCellText(Int3 cell) {
  return "Cursor " + intToString(cell.x()) + " " + intToString(cell.y()) + " " + intToString(cell.z());
}

void Editor3D::drawCursor() const {
  drawCornerBoxes(cursor, isMarking, markPosition, cursorBoxSize);
  drawPointerHover();
}

void Editor3D::drawPick() const {
  if (!isPicking) return;
  // The start corner is shown throughout a creation, unlike the cursor's mark, which shows only
  // while marking.
  drawCornerBoxes(pickPosition, true, pickStart, cursorBoxSize);
}

bool Editor3D::noticeExpired() {
  if (notice.empty()) return false;
  const auto now = std::chrono::steady_clock::now();
  if (noticeFrames == 0) noticeShownAt = now;
  noticeFrames += 1;
  return noticeFrames > NOTICE_MIN_FRAMES && now - noticeShownAt > NOTICE_DURATION;
}

// A notice wider than the window is drawn smaller, to be read whole.
void Editor3D::drawNotice(Font& drawFont, int w, int h) {
  const int room = w - 20;
  const int natural = drawFont.getTextWidth(-1, notice, 1.f);
  const float scale = natural > room && natural > 0 ? static_cast<float>(room) / static_cast<float>(natural) : 1.f;
  drawFont.drawText(Float2(scale, scale), notice.c_str(), 10, h - NOTICE_LINE);
}

// The question and the answer being typed, with the text entry's caret.
void Editor3D::drawPrompt(Font& drawFont, int y) {
  const Int2 end = drawFont.drawText(TEXT_SCALE, prompt.question.c_str(), 10, y);
  if (textEntry == nullptr) textEntry = std::make_unique<EditText>(end, &drawFont);
  textEntry->x = end.x();
  textEntry->y = end.y();
  textEntry->text = prompt.answer;
  textEntry->cursor = prompt.cursor;
  textEntry->draw(1.f);
}

void Editor3D::drawOverlay(Font& drawFont, int nbObjectTypes) {
  const Color4 remembered = GLManager::getCurrentColor();
  const Int2 sceneSize = deviceManager->scene2D->sceneSize;
  const int w = sceneSize.x();
  const int h = sceneSize.y();

  setColor(Color4{0, 0, 0, 128});
  Scene2D::drawRect(Int2(w - 100, 0), Int2(w, 30), true);
  setColor(COLOR_WHITE);
  drawFont.drawText(TEXT_SCALE, "Menu", w - 100, 0);
  // On the button's line, left of it: above the dialog's first question
  // line and the starter's text, clear of the axis cross at the bottom
  // right.
  const std::string cell = cursorCellText(cursor);
  const int cellRight = w - MENU_BUTTON_WIDTH - CURSOR_CELL_MARGIN;
  drawFont.drawText(TEXT_SCALE, cell.c_str(), cellRight - drawFont.getTextWidth(-1, cell, 1.f), 0);

  setColor(COLOR_WHITE);
  if (!dialog.isOpen()) {
    const std::string objects = intToString(currentScriptObjectType) + " / " + intToString(nbObjectTypes);
    drawFont.drawText(TEXT_SCALE, objects.c_str(), 10, h - UPPER_BOTTOM_LINE);
    CubeTypeManager& types = indexedWorld->getCubeTypeManager();
    const int count = types.getNbCubeType();
    if (count >= 1) {
      // Every type counts as used (the lookup marks it) while the overlay
      // shows: none loses its textures while the editor is on.
      for (int i = 0; i < count; ++i) types.getCubeType(i)->shownInEditor = false;
      CHECK(currentCubeType >= 0 && currentCubeType < indexedWorld->getNbCubeType());
      CubeType* current = types.getCubeType(currentCubeType);
      current->loadTextures();
      current->shownInEditor = true;
      for (int face = 0; face < NB_CUBE_FACES; ++face) {
        Sprite* sprite = current->textureFace[static_cast<size_t>(face)];
        const Image* image = sprite->getImages()[0];
        sprite->setScale(static_cast<float>(FACE_SPRITE_SIZE) / static_cast<float>(image->getWidth()),
                         static_cast<float>(FACE_SPRITE_SIZE) / static_cast<float>(image->getHeight()));
        sprite->setPosition(10, FACE_SPRITE_STEP * (face + 1));
        sprite->draw();
      }
      const std::string typesLine = intToString(currentCubeType + 1) + " / " + intToString(count);
      drawFont.drawText(TEXT_SCALE, typesLine.c_str(), 10, 10);
    }
    if (noticeExpired()) notice.clear();
    if (prompt.isOpen())
      drawPrompt(drawFont, h - NOTICE_LINE);
    else if (!notice.empty())
      drawNotice(drawFont, w, h);
  } else {
    CHECK_AS(dialog.step <= CubeTypeDialog::NB_QUESTIONS, "false");
    const int lineHeight = drawFont.getPictureHeight();
    for (int question = 1; question <= dialog.step; ++question) {
      const Int2 end = drawFont.drawText(TEXT_SCALE, CubeTypeDialog::label(question), 10, question * lineHeight);
      if (question < dialog.step) {
        drawFont.drawText(TEXT_SCALE, dialog.answerText(question).c_str(), end.x(), end.y());
      } else if (question < CubeTypeDialog::FIRST_OPTION_QUESTION) {
        if (textEntry == nullptr) textEntry = std::make_unique<EditText>(end, &drawFont);
        textEntry->x = end.x();
        textEntry->y = end.y();
        textEntry->text = dialog.text;
        textEntry->cursor = dialog.cursor;
        textEntry->draw(1.f);
      }
    }
    drawFont.drawText(TEXT_SCALE, CubeTypeDialog::prompt(dialog.step), 10, h - NOTICE_LINE);
  }
  drawAxisCross(drawFont);
  // The menus last, over every line and picture of the overlay: each entry
  // can be read wherever the menu lies.
  windowSize = deviceManager->windowSize;
  for (const std::unique_ptr<EditorMenu>& menu : openMenus) {
    menu->updateWidth(drawFont.getMetrics(), windowSize);
    menu->keepTitleBarInside(windowSize);
    menu->draw(drawFont);
  }
  setColor(remembered);
}

// Thin lines around the cell face under the resting pointer (lifted a
// little off the zone so it is not lost in its face) and around the cell
// a click there chooses.
void Editor3D::drawPointerHover() const {
  const std::optional<ZoneFaceHit> hit = hoveredFace();
  if (!hit) return;
  const Color4 remembered = GLManager::getCurrentColor();
  glMatrixMode(GL_MODELVIEW);
  const Float3 cube(CUBE_EDGE, CUBE_EDGE, CUBE_EDGE);
  const Float3 half = cube * 0.5f;
  Float3 faceCentre = cellToWorld(hit->cellOfZone) + half;
  Float3 faceSize = cube;
  faceCentre[hit->axis] += static_cast<float>(hit->side) * 5.05f;
  faceSize[hit->axis] = 0.f;
  glColor4ub(255, 255, 0, 255);
  drawWireBoxAt(faceCentre, faceSize);
  glColor4ub(255, 255, 255, 255);
  drawWireBoxAt(cellToWorld(hit->cellInFront) + half, cube);
  setColor(remembered);
}

// Where +x and +z point from the current view, at the bottom right: the
// world axes turned by the camera, seen from the front.
void Editor3D::drawAxisCross(Font& drawFont) const {
  const Int2 sceneSize = deviceManager->scene2D->sceneSize;
  const float* m = deviceManager->scene3D->viewMatrix;
  const int cx = sceneSize.x() - 60;
  const int cy = sceneSize.y() - 60;
  constexpr float LENGTH = 35.f;
  struct Axis {
    const char* name;
    float ex, ey;
    Color4 color;
  };
  // Column c of the view's rotation is where world axis c points in the eye.
  const Axis axes[2] = {{"x", m[0], m[1], Color4{255, 80, 80, 255}}, {"z", m[8], m[9], Color4{90, 150, 255, 255}}};
  const Color4 remembered = GLManager::getCurrentColor();
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  for (const Axis& axis : axes) {
    setColor(axis.color);
    glVertex2i(cx, cy);
    glVertex2f(static_cast<float>(cx) + axis.ex * LENGTH, static_cast<float>(cy) - axis.ey * LENGTH);
  }
  glEnd();
  glEnable(GL_TEXTURE_2D);
  for (const Axis& axis : axes) {
    setColor(axis.color);
    const int tx = cx + static_cast<int>(axis.ex * (LENGTH + 8.f)) - 5;
    const int ty = cy - static_cast<int>(axis.ey * (LENGTH + 8.f)) - 10;
    drawFont.drawText(TEXT_SCALE, axis.name, tx, ty);
  }
  setColor(remembered);
}
