// The editor's clipboard: copying, cutting, turning, mirroring and pasting
// the content of a box, and replacing one cube type by another inside a box.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "world/BoxEditing.h"
#include "world/BoxPlacement.h"
#include "world/CubeGrid.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

std::string countsText(int nbZones, int nbObjects) {
  return intToString(nbZones) + " zones, " + intToString(nbObjects) + " objects";
}

// Also formats the clipboard's size, which turnClipboard and mirrorClipboard pass as an Int3 in
// place of a cell.
std::string cellText(Int3 cell) {
  return intToString(cell.x()) + " " + intToString(cell.y()) + " " + intToString(cell.z());
}

// The type of the zone that fills the cell (its centre), or -1.
int cubeTypeAtCell(const WorldIndexator& indexator, Int3 cell, int nbTypes) {
  // cellToWorld gives the cell's low corner, so half an edge is added on each axis. The centre
  // lies strictly between the cell's faces, so a zone face on a cell border cannot make the answer
  // ambiguous.
  const Float3 centre = cellToWorld(cell) + Float3(0.5f, 0.5f, 0.5f) * CUBE_EDGE;
  const Int3 index = indexator.getPosIndex(centre);
  // The region is looked up only for an index the table accepts; a cursor outside the table gives
  // -1, as an empty cell does.
  if (!indexator.isValidIndex(index)) return -1;
  const WorldRegion* region = indexator.findRegion(index);
  if (region == nullptr) return -1;
  for (const CubeZone& zone : region->zones()) {
    // Zones left behind by removeLastCubeType keep an index at or past nbTypes. They are skipped,
    // so a cell holding only such a zone counts as empty.
    if (zone.cubeTypeIndex < 0 || zone.cubeTypeIndex >= nbTypes) continue;
    bool inside = true;
    for (int a = 0; a < 3; ++a) inside = inside && centre[a] > zone.getMin()[a] && centre[a] < zone.getMax()[a];
    // Where several zones contain the centre, the first in the region's list decides.
    if (inside) return zone.cubeTypeIndex;
  }
  return -1;
}

// An answer as the log quotes it.
std::string quotedAnswer(const std::string& answer) { return "\"" + answer + "\""; }

}  // namespace

// Ends the marking as a side effect, even if the caller then refuses the box, so a command must
// call it once and keep the result. Without a mark the box is the cursor's cell, or the cursor's
// whole region when regionWhenUnmarked is true.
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
  // Corners 0 0 0 and 4 0 4 share y and enclose no cell. Returning before copyFrom keeps what the
  // clipboard held until now.
  if (box.isFlat()) {
    reportResult(std::string("Could not ") + verb + ", the marked box has no cells (its corners share an x, y or z)",
                 std::string("Could not ") + verb + ", the marked box has no cells");
    return;
  }
  // The content has to be read before a cut removes it from the world. Copying changes no region,
  // so it stays outside the recorded step.
  clipboard.copyFrom(indexedWorld->getWorldIndexator(), indexedWorld->getCubeTypeManager(), box);
  const int nbZones = static_cast<int>(clipboard.content().zones.size());
  const int nbObjects = static_cast<int>(clipboard.content().objects.size());
  if (!cut) {
    reportResult("Copied " + countsText(nbZones, nbObjects));
    return;
  }
  recordEdit("cut", [&] { removeInsideBox(indexedWorld->getWorldIndexator(), box); });
  reportResult("Cut " + countsText(nbZones, nbObjects));
}

// Whatever can be checked beforehand is checked before recordEdit, so a missing picture leaves
// both the world and the history as they were. Only pasteInto can still refuse after that, through
// placement.placed.
void Editor3D::paste(bool alongView) {
  if (!clipboard.isFilled()) {
    reportResult("Could not paste, nothing was copied");
    return;
  }
  // A type the world lacks is appended: its pictures must be there, or
  // drawing it would end the program.
  const CubeTypeMatch match =
      matchCubeTypes(clipboard.content(), describeCubeTypes(indexedWorld->getCubeTypeManager()));
  for (const CubeTypeDescription& type : match.toAppend) {
    const int missing = firstMissingFacePicture(type.names, fileExists);
    // A negative result means that each face has its picture; otherwise it is the index of the
    // first face without one.
    if (missing < 0) continue;
    const std::string& picture = type.names[static_cast<size_t>(missing)];
    reportResult("Could not paste, missing picture " + picture + " of a cube aggregate type the world lacks",
                 "Could not paste, missing picture " + picture);
    return;
  }
  // Stacking goes the way the up arrow moves the cursor: away from the camera.
  const Int3 corner = alongView ? clipboard.nextCorner(moveDirection(KEY_UP)) : cursor;
  // Declared outside the lambda because the result is read after the step: recordEdit runs the
  // edit before it returns, so the reference is filled by then.
  BoxPlacement placement;
  recordEdit("paste", [&] { placement = clipboard.pasteInto(*indexedWorld, corner); });
  if (!placement.placed) {
    reportResult("Could not paste, the world cannot hold the box at " + cellText(corner));
    return;
  }
  // The cursor follows only a paste that succeeded; after a refusal it stays where it was.
  if (alongView) cursor = corner;
  // Counted as the copy counted them, whatever the region borders split.
  const BoxContent& held = clipboard.content();
  std::string line = "Pasted " +
                     countsText(static_cast<int>(held.zones.size()), static_cast<int>(held.objects.size())) + " at " +
                     cellText(corner);
  if (placement.nbTypesAdded > 0) line += ", " + intToString(placement.nbTypesAdded) + " cube aggregate types added";
  reportResult(line);
}

// First half of the replacement: it fixes the box and opens the prompt. handlePromptKey calls
// replaceCubeType once the answer is complete.
void Editor3D::askReplaceCubeType() {
  const CellBox box = commandBox(true);
  if (nbCubeTypes() == 0) {
    reportResult("Could not replace, there is no cube aggregate type");
    return;
  }
  if (box.isFlat()) {
    reportResult("Could not replace, the marked box has no cells (its corners share an x, y or z)",
                 "Could not replace, the marked box has no cells");
    return;
  }
  // Indices start at 0 but the user sees numbers from 1: a zone of index 2 under the cursor
  // proposes "3". With -1 the answer starts empty.
  const int atCursor = cubeTypeAtCell(indexedWorld->getWorldIndexator(), cursor, nbCubeTypes());
  prompt.open(EditorPrompt::Purpose::ReplaceCubeType,
              "Replace which cube type by type " + intToString(currentCubeType + 1) + "? ",
              atCursor >= 0 ? intToString(atCursor + 1) : "");
  // The box travels with the prompt, since commandBox has already ended the marking and the
  // replacement runs on a later key press.
  prompt.box = box;
}

void Editor3D::replaceCubeType(const std::string& answer) {
  // The menus stay clickable while the prompt asks: the types may have
  // changed since.
  const int count = nbCubeTypes();
  // Turns the typed number, counted from 1, into an index counted from 0; a negative result means
  // that no type has that number.
  const int from = parseCubeTypeNumber(answer, count);
  const int to = currentCubeType;
  if (from < 0) {
    reportResult("Could not replace, there is no cube aggregate type " + quotedAnswer(answer));
    return;
  }
  if (from == to) {
    reportResult("Could not replace, cube aggregate type " + intToString(from + 1) + " is the current type");
    return;
  }
  int replaced = 0;
  // The number of changed zones comes out of the lambda by reference, for the report below.
  recordEdit("replace cube type",
             [&] { replaced = replaceCubeTypeInBox(indexedWorld->getWorldIndexator(), prompt.box, from, to); });
  reportResult("Replaced cube aggregate type " + intToString(from + 1) + " by " + intToString(to + 1) + " in " +
               intToString(replaced) + " zones");
}

// Only the clipboard changes, not the world, so no step is recorded; the turn shows in the world
// at the next paste.
void Editor3D::turnClipboard() {
  if (!clipboard.isFilled()) {
    reportResult("Could not turn the clipboard, nothing was copied");
    return;
  }
  clipboard.turnQuarter();
  reportResult("Clipboard turned a quarter: size " + cellText(clipboard.getSize()));
}

// The axis is a coordinate index: runCommand passes 0 for x and 2 for z. The text calls every
// value but 0 "z".
void Editor3D::mirrorClipboard(int axis) {
  const std::string along = axis == 0 ? "x" : "z";
  if (!clipboard.isFilled()) {
    reportResult("Could not mirror the clipboard, nothing was copied");
    return;
  }
  clipboard.mirror(axis);
  reportResult("Clipboard mirrored along " + along + ": size " + cellText(clipboard.getSize()));
}
