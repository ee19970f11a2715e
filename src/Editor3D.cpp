/*
 * Runs a box selection on a grid of 10-unit cells: startPick fixes one corner, handlePickKey moves
 * the other and records the confirmation, and pollCubeCreation hands out both and ends the
 * selection. Meanwhile the mouse turns the camera. Drawing reads the same two corners and needs
 * the device manager's 3D scene.
 */
#include "Editor3D.h"

#include "DeviceManager.h"
#include "DrawBox.h"
#include "Fatal.h"
#include "GLManager.h"
#include "KeyboardManager.h"
#include "Scene3D.h"

#include <cmath>

namespace {

constexpr float CELL_SIZE = 10.f;

Float3 cellToWorld(Int3 cell) {
  return Float3(static_cast<float>(cell.x()) * CELL_SIZE, static_cast<float>(cell.y()) * CELL_SIZE,
                static_cast<float>(cell.z()) * CELL_SIZE);
}

void drawWireBoxAt(Float3 centre, Float3 size) {
  glPushMatrix();
  // Replaces the current matrix, so the centre is in world coordinates; drawPick selects the
  // modelview stack beforehand.
  glLoadMatrixf(deviceManager->scene3D->viewMatrix);
  glTranslatef(centre.x(), centre.y(), centre.z());
  drawBox(nullptr, false, size, Float3(1.f, 1.f, 1.f));
  glPopMatrix();
}

}  // namespace

Int3 Editor3D::moveDirection(int key) const {
  if (key == KEY_PAGE_UP) return Int3(0, 1, 0);
  if (key == KEY_PAGE_DOWN) return Int3(0, -1, 0);
  int arrow;
  switch (key) {
    case KEY_RIGHT: arrow = 0; break;
    case KEY_LEFT: arrow = 1; break;
    case KEY_UP: arrow = 2; break;
    case KEY_DOWN: arrow = 3; break;
    default: return Int3(0, 0, 0);
  }
  // Per view quarter, the steps of the right, left, up and down arrows.
  static const Int3 STEPS[4][4] = {
      {Int3(-1, 0, 0), Int3(1, 0, 0), Int3(0, 0, 1), Int3(0, 0, -1)},
      {Int3(0, 0, -1), Int3(0, 0, 1), Int3(-1, 0, 0), Int3(1, 0, 0)},
      {Int3(1, 0, 0), Int3(-1, 0, 0), Int3(0, 0, -1), Int3(0, 0, 1)},
      {Int3(0, 0, 1), Int3(0, 0, -1), Int3(1, 0, 0), Int3(-1, 0, 0)},
  };
  // Only arrow keys get here, so page and unhandled keys work whatever viewQuarter holds.
  CHECK_AS(viewQuarter >= 0 && viewQuarter <= 3, "false");
  return STEPS[viewQuarter][arrow];
}

void Editor3D::startPick(Float3 w) {
  if (isPicking) return;
  isPicking = true;
  pickConfirmed = false;
  pickStart = Int3(Float3(w.x() / CELL_SIZE, w.y() / CELL_SIZE, w.z() / CELL_SIZE));
  pickPosition = pickStart;
}

bool Editor3D::handlePickKey(int key) {
  if (!isPicking) return false;
  // Space gives a zero step, so confirming leaves the corner in place; keys arriving before the
  // next poll still move it.
  pickPosition += moveDirection(key);
  if (key == ' ') pickConfirmed = true;
  return true;
}

bool Editor3D::handlePickMouse(const MouseEvent& event) {
  if (!isPicking) return false;
  if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED) {
    Scene3D& scene = *deviceManager->scene3D;
    scene.camera.rotateX(static_cast<float>(scene.lastMousePosition.y() - event.y));
    scene.camera.rotateY(static_cast<float>(scene.lastMousePosition.x() - event.x));
    // Stored so that the next event turns the camera only by the movement since this one.
    scene.lastMousePosition = Int2(event.x, event.y);
  }
  return true;
}

bool Editor3D::pollCubeCreation(Int3& start, Int3& current) {
  if (!isPicking) return false;
  // Written before the confirmation test, so a caller can follow the box while it changes.
  start = pickStart;
  current = pickPosition;
  if (!pickConfirmed) return false;
  isPicking = false;
  return true;
}

// Corners may come in either order. Cells 1 and 4 on an axis give centre 25 and size 30; equal
// cells give size 0.
void pickBox(Int3 start, Int3 current, Float3& centre, Float3& size) {
  const Float3 a = cellToWorld(start);
  const Float3 b = cellToWorld(current);
  centre = Float3((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f, (a.z() + b.z()) * 0.5f);
  size = Float3(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()), std::fabs(b.z() - a.z()));
}

void Editor3D::drawPick() const {
  if (!isPicking) return;
  const Color4 remembered = GLManager::getCurrentColor();
  glColor4ub(255, 0, 0, 255);
  glMatrixMode(GL_MODELVIEW);
  const Float3 edge(cursorBoxSize, cursorBoxSize, cursorBoxSize);
  drawWireBoxAt(cellToWorld(pickPosition), edge);
  drawWireBoxAt(cellToWorld(pickStart), edge);
  Float3 centre;
  Float3 size;
  pickBox(pickStart, pickPosition, centre, size);
  drawWireBoxAt(centre, size);
  glColor4ub(remembered.r, remembered.g, remembered.b, remembered.a);
  // Unlike the colour, these states get fixed values, not the ones found on entry.
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_BACK, GL_LINE);
  glPolygonMode(GL_FRONT, GL_FILL);
}
