// The pointer over the 3D view: a click that does not drag moves the
// cursor to the cell in front of the zone face under it (with Shift to the
// zone's own cell); the face and that cell are outlined while it rests.
#include "editor/Editor3D.h"

#include "core/Support.h"
#include "editor/EditorMenu.h"
#include "gl/DeviceManager.h"
#include "gl/Scene3D.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <iostream>

namespace {

constexpr int LEFT_BUTTON = 0;

// The corners of the box that covers two cells, a and b included, with
// the fixed corner on a's side: what a mark at cell a and the cursor
// must be for the box between them to hold both.
void cornersCoveringCells(Int3 a, Int3 b, Int3& fixed, Int3& moving) {
  for (int i = 0; i < 3; ++i) {
    fixed[i] = b[i] >= a[i] ? a[i] : a[i] + 1;
    moving[i] = b[i] >= a[i] ? b[i] + 1 : b[i];
  }
}

}  // namespace

bool Editor3D::pointerOverView(Int2 pixel) const {
  if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= windowSize.x() || pixel.y() >= windowSize.y()) return false;
  if (isOverMenuButton(pixel)) return false;
  return topmostMenuAt(openMenus, pixel) < 0;
}

std::optional<ZoneFaceHit> Editor3D::pickAtPixel(Int2 pixel) const {
  if (indexedWorld == nullptr || windowSize.x() <= 0 || windowSize.y() <= 0) return std::nullopt;
  const Scene3D& scene = *deviceManager->scene3D;
  const PickRay ray = rayThroughPixel(scene.viewMatrix, scene.fieldOfView, scene.aspectRatio, windowSize, pixel);
  return indexedWorld->getWorldIndexator().pickZoneFace(ray);
}

void Editor3D::followPointer(const MouseEvent& event, bool forMenus) {
  if (event.state == MOUSE_MOVED || event.state == MOUSE_DRAGGED) {
    pointer = Int2(event.x, event.y);
    pointerKnown = true;
  }
  if (event.state == MOUSE_DRAGGED) clickPending = false;
  if (event.button != LEFT_BUTTON) return;
  if (event.state == MOUSE_PRESSED) {
    clickPending = !forMenus && pointerOverView(Int2(event.x, event.y));
    clickStart = Int2(event.x, event.y);
  } else if (event.state == MOUSE_RELEASED) {
    const bool isClick = clickPending && Int2(event.x, event.y) == clickStart;
    clickPending = false;
    if (isClick) clickAt(clickStart, event.shift);
  }
}

void Editor3D::clickAt(Int2 pixel, bool zoneCell) {
  const std::optional<ZoneFaceHit> hit = pickAtPixel(pixel);
  if (!hit) return;
  const Int3 cell = zoneCell ? hit->cellOfZone : hit->cellInFront;
  if (!isMarking) {
    cursor = cell;
  } else {
    // A mark set at a clicked cell moves with the next click so that the
    // box holds both cells; a mark set by the keys stays where it is.
    if (!(clickedMark && clickedMark->corner == markPosition)) {
      clickedMark.reset();
      if (lastClickedCell && markPosition == *lastClickedCell)
        clickedMark = ClickedMark{*lastClickedCell, markPosition};
    }
    if (clickedMark) {
      cornersCoveringCells(clickedMark->cell, cell, markPosition, cursor);
      clickedMark->corner = markPosition;
    } else {
      Int3 unusedFixed;
      cornersCoveringCells(markPosition, cell, unusedFixed, cursor);
    }
  }
  lastClickedCell = cell;
  std::cout << "Pointer chose cell " << cell.x() << " " << cell.y() << " " << cell.z() << ", cursor " << cursor.x()
            << " " << cursor.y() << " " << cursor.z() << std::endl;
}

std::optional<ZoneFaceHit> Editor3D::hoveredFace() const {
  if (!pointerKnown || clickPending || deviceManager->mouseButtonDown[LEFT_BUTTON] || !pointerOverView(pointer))
    return std::nullopt;
  return pickAtPixel(pointer);
}
