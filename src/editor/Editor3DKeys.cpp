// The editor's keys: the key map's commands, cursor movement and the cube
// type dialog.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "text/Font.h"
#include "text/FontMetrics.h"
#include "world/CellBox.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <cctype>
#include <iostream>

namespace {

// Without a font (tests) only spaces count as characters of a name.
const FontMetrics& metricsOf(const Font* font) {
  // Static, because the function returns a reference that must outlive the call.
  static const FontMetrics noGlyphs;
  return font != nullptr ? font->getMetrics() : noGlyphs;
}

}  // namespace

// An open dialog takes the key first, then an open prompt, and only then the key map, so letters
// typed into an answer never run commands. The old notice is cleared before all that, so a message
// set by this key remains.
void Editor3D::handleKey(int keyCode, int nbObjectTypes, const EditorHeldKeys& held) {
  notice.clear();
  // The dialog and the prompt get only the low byte, so 321 would reach them as 65; the key map
  // below gets the full code.
  const unsigned char rawKey = static_cast<unsigned char>(keyCode & 0xFF);
  if (dialog.isOpen()) {
    handleDialogKey(rawKey);
    return;
  }
  if (prompt.isOpen()) {
    handlePromptKey(rawKey);
    return;
  }
  runCommand(editorKeyCommand(keyCode, held), nbObjectTypes, nullptr);
}

void Editor3D::moveCursor(int key, bool regionSteps) {
  Int3 step = moveDirection(key);
  // Half a region per step: with 10 cubes per region a step of 1 becomes 5. An odd size is cut
  // toward zero, 5 giving 2 and -2, so a step forth and one back cancel out.
  if (regionSteps)
    for (int a = 0; a < 3; ++a)
      step[a] = static_cast<int>(static_cast<float>(static_cast<int>(step[a] * regionCubes())) * 0.5f);
  cursor += step;
}

// The first call fixes a corner, the second creates the box up to the cursor. A flat box creates
// nothing but still ends the marking.
void Editor3D::markOrCreateBox() {
  if (!isMarking) {
    markPosition = cursor;
    isMarking = true;
    return;
  }
  if (!CellBox::isFlat(markPosition, cursor)) createBox(cursor, markPosition);
  isMarking = false;
}

void Editor3D::selectLastButOneCubeType() {
  const int count = nbCubeTypes();
  // Of 5 types this is index 3; with one type or none it is 0.
  currentCubeType = count >= 2 ? count - 2 : 0;
}

void Editor3D::startDialog(bool modify) {
  // A second request while the dialog is open is ignored, so the answers typed so far are kept.
  if (dialog.isOpen()) return;
  dialog.start(modify);
  // For a new type the index stays -1, which dialogTypeStillExists never accepts.
  dialogTypeIndex = -1;
  dialogTypeIdentity = 0;
  if (modify) {
    dialogTypeIndex = currentCubeType;
    // The index alone is not enough: after a removal and an addition, another type may stand at
    // the same place.
    dialogTypeIdentity = indexedWorld->getCubeType(currentCubeType)->identity;
  }
}

bool Editor3D::dialogTypeStillExists() const {
  // The range is tested first, so getCubeType is asked only for an index in the list.
  return dialogTypeIndex >= 0 && dialogTypeIndex < nbCubeTypes() &&
         indexedWorld->getCubeType(dialogTypeIndex)->identity == dialogTypeIdentity;
}

void Editor3D::handlePromptKey(unsigned char key) {
  // Any other outcome, such as an answer still being typed, runs nothing.
  if (prompt.handleKey(key, metricsOf(font)) != EditorPrompt::Outcome::Answered) return;
  switch (prompt.purpose) {
    case EditorPrompt::Purpose::ReplaceCubeType: replaceCubeType(prompt.answer); break;
    case EditorPrompt::Purpose::SavePrefab: savePrefab(prompt.answer); break;
    case EditorPrompt::Purpose::LoadPrefab: loadPrefab(prompt.answer); break;
  }
}

void Editor3D::handleDialogKey(unsigned char key) {
  if (dialog.handleKey(key, metricsOf(font)) == CubeTypeDialog::Outcome::Finished) finishDialog();
}

// Every test returns before the first change, so a refused dialog leaves the types as they were.
// Only after the last test is the type modified or added.
void Editor3D::finishDialog() {
  // The menus stay clickable while the dialog asks: they may have removed
  // the type being modified (or loaded another world) since it started.
  if (dialog.modifiesCurrent && !dialogTypeStillExists()) {
    const std::string number = intToString(dialogTypeIndex + 1);
    reportResult("Could not modify cube aggregate type " + number + ", it no longer exists",
                 "Cube type " + number + " no longer exists: nothing changed");
    return;
  }
  const CubeFaceNames& names = dialog.textureNames;
  const std::string failed = dialog.modifiesCurrent
                                 ? "Could not modify cube aggregate type " + intToString(dialogTypeIndex + 1)
                                 : std::string("Could not create new cube aggregate type");
  // Modifying tests the pictures too: a type with a picture that cannot be
  // loaded would end the program when its textures load.
  if (refusePicture(failed, firstRefusedFacePicture(names, facePictureNameProblem))) return;
  // Runs after the names themselves were accepted and before the pictures are examined, so a
  // missing file gets its own message.
  const int missing = firstMissingFacePicture(names, fileExists);
  if (missing >= 0) {
    const std::string& name = names[static_cast<size_t>(missing)];
    reportResult(failed + ", missing file : " + name, "Missing picture " + name + ": nothing changed");
    return;
  }
  if (refusePicture(failed, firstRefusedFacePicture(names, facePictureProblem))) return;
  const bool collidable = dialog.collidable != 0;
  if (dialog.modifiesCurrent) {
    // The type is changed in place and keeps its index, so zones that refer to it need no change.
    indexedWorld->getCubeType(dialogTypeIndex)
        ->modify(names, dialog.textureRepeat(), dialog.textureFullScale(), dialog.textureFixedOffset(), collidable);
  } else {
    indexedWorld->addCubeType(names, dialog.textureRepeat(), dialog.textureFullScale(), dialog.textureFixedOffset(),
                              collidable);
    // The new type is the last in the list and becomes the current one.
    currentCubeType = nbCubeTypes() - 1;
  }
  // Needed in both cases: geometry built before may not match the changed types, and zones left at
  // a reused index have to appear.
  indexedWorld->getWorldIndexator().dropAllGeometry();
}

// Returns true when a picture was refused, after reporting it, so that finishDialog can simply
// return. A negative face means no refusal; otherwise it is the index of the name to quote.
bool Editor3D::refusePicture(const std::string& failed, const FacePictureRefusal& refused) {
  if (refused.face < 0) return false;
  const std::string& name = dialog.textureNames[static_cast<size_t>(refused.face)];
  reportResult(failed + ", picture " + name + " in " + refused.folder + " " + refused.reason,
               refused.folder + name + " " + refused.reason);
  return true;
}
