/*
 * Turns input into camera movement, menu actions and a box picked on the cube grid. Mouse events
 * are offered to the open menus first, and what the menus do not hold drives the wheel zoom and
 * the camera's turning. The camera's angle is reduced to one of four view quarters, which decides
 * the grid step each arrow key makes. A pick is started once, moved and confirmed by keys, and
 * ends when its result is polled.
 */
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "editor/EditorMenu.h"
#include "gl/DeviceManager.h"
#include "gl/Scene3D.h"
#include "input/KeyboardManager.h"
#include "text/EditText.h"
#include "world/CubeGrid.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <cmath>
#include <iostream>

namespace {

constexpr float WHEEL_STEP = 15.f;
constexpr float MAX_CAMERA_DISTANCE = 300.f;
constexpr int WHEEL_UP = 3;
constexpr int WHEEL_DOWN = 4;
constexpr int MENU_BUTTON_WIDTH = 100;
constexpr int MENU_BUTTON_HEIGHT = 30;

}  // namespace

// Quarters are 90 degrees wide and centred on -180, -270 and so on: a yaw of -180 gives floor(0.5)
// = 0, and -270 gives 1. A yaw of 0 gives floor(-1.5) = -2; fmod keeps that sign, so adding 4
// makes it 2.
int viewQuarterOfYaw(float cameraAngleY) {
  const float quarter = std::floor((45.f - (cameraAngleY + 180.f)) / 90.f);
  float reduced = std::fmod(quarter, 4.f);
  if (reduced < 0.f) reduced += 4.f;
  // A non-finite yaw never comes from the camera; it still maps into range.
  if (!(reduced >= 0.f && reduced < 4.f)) return 0;
  return static_cast<int>(reduced);
}

Editor3D::Editor3D(Font* font_, IndexedWorld* indexedWorld_) : indexedWorld(indexedWorld_), font(font_) {
  // Types a paste appends go with its step.
  if (indexedWorld != nullptr) history.watchCubeTypes(&indexedWorld->getCubeTypeManager());
}

// Defined here because the header only forward-declares EditorMenu and EditText, and destroying
// their unique_ptrs needs the complete types.
Editor3D::~Editor3D() = default;

void Editor3D::reportResult(const std::string& line, const std::string& shown) {
  std::cout << line << std::endl;
  showNotice(shown.empty() ? line : shown);
}

void Editor3D::showNotice(const std::string& shown) {
  notice = shown;
  // Restarts the count, so a notice that replaces another does not inherit its frames.
  noticeFrames = 0;
}

int Editor3D::nbCubeTypes() const {
  CHECK(indexedWorld != nullptr);
  return indexedWorld->getNbCubeType();
}

int Editor3D::regionCubes() const {
  CHECK(indexedWorld != nullptr);
  return cubesPerRegion(indexedWorld->getWorldIndexator().regionSize);
}

Float3 Editor3D::cursorWorldPosition() const { return cellToWorld(cursor); }

// The indexator's position index counts from the table's first cell; adding the table's origin
// makes it absolute. Index (1, 0, 2) with origin (-3, 0, 5) is region (-2, 0, 7). Needs a non-null
// world.
Int3 Editor3D::absoluteRegionOf(Float3 worldPosition) const {
  const WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  return indexator.getPosIndex(worldPosition) + indexator.tableRegionOrigin;
}

void Editor3D::updateCamera() {
  Scene3D& scene = *deviceManager->scene3D;
  // A drag that started on a menu stays with the menu.
  if (deviceManager->mouseButtonDown[0] && !menuHoldsPointer) {
    // During a drag the camera leads and the stored yaw follows, rounded to its quarter. A drag
    // ending at -280 gives quarter 1 and yaw 270, so the next update without the button snaps the
    // camera to -270.
    viewQuarter = viewQuarterOfYaw(scene.camera.angleY);
    cameraYaw = static_cast<float>(viewQuarter) * 90.f + 180.f;
  } else {
    scene.camera.setRotation(Float3(-cameraPitch, -cameraYaw, -cameraRoll));
  }
  scene.placeAround(cursorWorldPosition(), cameraDistance);
}

void Editor3D::handleMouse(const MouseEvent& event, int nbObjectTypes, const MouseButtonFlags& heldAtEvent) {
  // Taken before routing, because the Menu button's hit test depends on the window's width.
  windowSize = deviceManager->windowSize;
  const bool forMenus = routeMouseToMenus(event, nbObjectTypes);
  followPointer(event, forMenus);
  if (event.state == MOUSE_PRESSED && !forMenus) {
    // The limit is tested before the step, so from the initial 30 the steps of 15 land exactly on
    // 0 and on 300.
    if (event.button == WHEEL_UP && cameraDistance > 0.f) cameraDistance -= WHEEL_STEP;
    if (event.button == WHEEL_DOWN && cameraDistance < MAX_CAMERA_DISTANCE) cameraDistance += WHEEL_STEP;
  }
  // A motion that reached the pump before the press of the left button
  // (state 3) does not turn the camera, even when the press is handled in
  // the same frame. The pointer position is followed in every case, so the
  // camera does not jump when a drag starts after a menu let it go.
  if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED)
    deviceManager->scene3D->mouseLook(Int2(event.x, event.y),
                                      !forMenus && event.state == MOUSE_DRAGGED && heldAtEvent[0]);
}

bool Editor3D::routeMouseToMenus(const MouseEvent& event, int nbObjectTypes) {
  switch (event.state) {
    case MOUSE_PRESSED: return routePress(event, nbObjectTypes);
    case MOUSE_RELEASED: {
      for (const std::unique_ptr<EditorMenu>& menu : openMenus) menu->handleEvent(event);
      // Read before it is cleared, so the release that ends a menu's hold still counts as the
      // menu's.
      const bool wasHeld = menuHoldsPointer;
      menuHoldsPointer = false;
      return wasHeld;
    }
    case MOUSE_DRAGGED:
      // Only the menu whose title bar took the press is dragged.
      for (const std::unique_ptr<EditorMenu>& menu : openMenus)
        if (menu->handleEvent(event) == EditorMenu::DRAGGED) {
          keepInsideWindow(*menu);
          break;
        }
      return menuHoldsPointer;
    default: return menuHoldsPointer;
  }
}

bool Editor3D::routePress(const MouseEvent& event, int nbObjectTypes) {
  const int top = topmostMenuAt(openMenus, Int2(event.x, event.y));
  if (top < 0) {
    // Also after a release the editor never saw (it went to the game).
    menuHoldsPointer = false;
    if (isOverMenuButton(Int2(event.x, event.y))) openMainMenu();
    return false;
  }
  menuHoldsPointer = true;
  EditorMenu& menu = *openMenus[static_cast<size_t>(top)];
  const int result = menu.handleEvent(event);
  if (result == EditorMenu::CLOSED)
    closeMenu(menu);
  else if (result >= 0)
    runMenuEntry(menu, result, nbObjectTypes);
  return true;
}

bool Editor3D::isOverMenuButton(Int2 pixel) const {
  // In a window 800 wide the button starts at x = 701 and covers y below 30.
  return pixel.x() > windowSize.x() - MENU_BUTTON_WIDTH && pixel.y() < MENU_BUTTON_HEIGHT;
}

// Page keys ignore the view. Other unknown keys give a zero step, which lets callers add the
// result without testing the key.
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
  CHECK_AS(viewQuarter >= 0 && viewQuarter <= 3, "false");
  return STEPS[viewQuarter][arrow];
}

void Editor3D::startPick(Float3 w) {
  // A repeated call while a pick runs must not move its start or drop its confirmation.
  if (isPicking) return;
  isPicking = true;
  pickConfirmed = false;
  pickStart = worldToCellTowardZero(w);
  pickPosition = pickStart;
}

bool Editor3D::handlePickKey(int key) {
  if (!isPicking) return false;
  pickPosition += moveDirection(key);
  // Only latches the confirmation; the pick keeps running and taking keys until pollCubeCreation
  // sees it.
  if (key == ' ') pickConfirmed = true;
  return true;
}

bool Editor3D::handlePickMouse(const MouseEvent& event) {
  if (!isPicking) return false;
  if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED) {
    Scene3D& scene = *deviceManager->scene3D;
    scene.camera.rotateX(static_cast<float>(scene.lastMousePosition.y() - event.y));
    scene.camera.rotateY(static_cast<float>(scene.lastMousePosition.x() - event.x));
    // Each motion is measured from the previous one, so without this update the same distance
    // would be turned again.
    scene.lastMousePosition = Int2(event.x, event.y);
  }
  return true;
}

bool Editor3D::pollCubeCreation(Int3& start, Int3& current) {
  if (!isPicking) return false;
  // Both corners are written on each poll of a running pick, confirmed or not, so the caller can
  // follow the box; with no pick running they are left untouched.
  start = pickStart;
  current = pickPosition;
  if (!pickConfirmed) return false;
  isPicking = false;
  return true;
}

// The corners may come in either order, since the size takes absolute differences. The box spans
// the two cells' world positions, so equal corners give a size of zero.
void pickBox(Int3 start, Int3 current, Float3& centre, Float3& size) {
  const Float3 a = cellToWorld(start);
  const Float3 b = cellToWorld(current);
  centre = Float3((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f, (a.z() + b.z()) * 0.5f);
  size = Float3(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()), std::fabs(b.z() - a.z()));
}
