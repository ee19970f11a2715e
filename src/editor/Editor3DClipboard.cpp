// The editor's clipboard: copying, cutting and pasting the content of a box,
// and replacing one cube type by another inside a box.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "world/BoxEditing.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

std::string countsText(int nbZones, int nbObjects) {
  return intToString(nbZones) + " zones, " + intToString(nbObjects) + " objects";
}

std::string cellText(Int3 cell) {
  return intToString(cell.x()) + " " + intToString(cell.y()) + " " + intToString(cell.z());
}

}  // namespace

CellBox Editor3D::commandBox(bool regionWhenUnmarked) {
  const bool marked = isMarking;
  isMarking = false;
  if (marked) return CellBox::between(markPosition, cursor);
  if (!regionWhenUnmarked) return CellBox::cell(cursor);
  return CellBox::regionOf(cursor, regionCubes());
}

void Editor3D::copyBox(bool cut) {
  const char* verb = cut ? "cut" : "copy";
  const CellBox box = commandBox(false);
  if (box.isFlat()) {
    reportResult(std::string("Could not ") + verb + ", the marked box has no cells (its corners share an x, y or z)");
    return;
  }
  clipboard.copyFrom(indexedWorld->getWorldIndexator(), indexedWorld->getCubeTypeManager(), box);
  const int nbZones = static_cast<int>(clipboard.zones.size());
  const int nbObjects = static_cast<int>(clipboard.objects.size());
  if (!cut) {
    reportResult("Copied " + countsText(nbZones, nbObjects));
    return;
  }
  recordEdit("cut", [&] { removeInsideBox(indexedWorld->getWorldIndexator(), box); });
  reportResult("Cut " + countsText(nbZones, nbObjects));
}

void Editor3D::paste(bool alongView) {
  if (!clipboard.isFilled()) {
    reportResult("Could not paste, nothing was copied");
    return;
  }
  const int missing = clipboard.firstMissingCubeType(indexedWorld->getCubeTypeManager());
  if (missing >= 0) {
    reportResult("Could not paste, cube aggregate type " + intToString(missing + 1) + " no longer exists");
    return;
  }
  // Stacking goes the way the up arrow moves the cursor: away from the camera.
  const Int3 corner = alongView ? clipboard.nextCorner(moveDirection(KEY_UP)) : cursor;
  bool pasted = false;
  recordEdit("paste", [&] { pasted = clipboard.pasteInto(*indexedWorld, corner); });
  if (!pasted) {
    reportResult("Could not paste, the world cannot hold the box at " + cellText(corner));
    return;
  }
  if (alongView) cursor = corner;
  reportResult("Pasted " +
               countsText(static_cast<int>(clipboard.zones.size()), static_cast<int>(clipboard.objects.size())) +
               " at " + cellText(corner));
}

void Editor3D::replaceCubeType() {
  const CellBox box = commandBox(true);
  const int from = currentCubeType + 1;
  const int to = currentCubeType;
  if (from >= nbCubeTypes()) {
    reportResult("Could not replace, there is no cube aggregate type " + intToString(from + 1));
    return;
  }
  if (box.isFlat()) {
    reportResult("Could not replace, the marked box has no cells (its corners share an x, y or z)");
    return;
  }
  int replaced = 0;
  recordEdit("replace cube type",
             [&] { replaced = replaceCubeTypeInBox(indexedWorld->getWorldIndexator(), box, from, to); });
  reportResult("Replaced cube aggregate type " + intToString(from + 1) + " by " + intToString(to + 1) + " in " +
               intToString(replaced) + " zones");
}
