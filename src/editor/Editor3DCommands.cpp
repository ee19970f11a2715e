// The editor's commands: what a key or a menu entry tells the editor to do,
// run by one function.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "editor/EditorMenu.h"
#include "generation/Editor3DWorldGeneration.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <algorithm>

namespace {

// F2 + g generates what the first height map entry does.
constexpr int KEY_HEIGHTMAP_REGIONS = 8;

}  // namespace

// Keys and menu entries both end here: handleKey passes a null fromMenu, runMenuEntry the menu
// that was clicked. Conditions on the number of types are tested here, so the methods called for
// them can rely on a type being there.
void Editor3D::runCommand(const EditorAction& action, int nbObjectTypes, EditorMenu* fromMenu) {
  const int count = nbCubeTypes();
  GenerationSettings& settings = generationSettings();
  switch (action.command) {
    case EditorCommand::None:
    case EditorCommand::Count:
    // Opening and closing menus is the menus' own business.
    case EditorCommand::OpenSubmenu:
    case EditorCommand::CloseMenu: break;
    case EditorCommand::MoveCursor: moveCursor(action.key, action.regionSteps); break;
    case EditorCommand::ResetCursor:
      // The step is then taken from the origin, not from the old position.
      cursor = Int3(0, 0, 0);
      moveCursor(action.key, action.regionSteps);
      break;
    case EditorCommand::NextScriptObjectType:
      // Stops at the last type without wrapping: with 5 types the index stays at 4. With none the
      // bound is -1 and the index stays at 0.
      if (currentScriptObjectType < nbObjectTypes - 1) currentScriptObjectType += 1;
      break;
    case EditorCommand::PreviousScriptObjectType:
      if (currentScriptObjectType > 0) currentScriptObjectType -= 1;
      break;
    case EditorCommand::NextCubeType:
      if (currentCubeType < count - 1) currentCubeType += 1;
      break;
    case EditorCommand::PreviousCubeType:
      if (currentCubeType > 0) currentCubeType -= 1;
      break;
    case EditorCommand::SelectCubeType:
      // The selection menu is filled when it opens, so it may still list a type removed since;
      // such an index is ignored.
      if (action.value < count) currentCubeType = action.value;
      break;
    case EditorCommand::SelectLastButOneCubeType: selectLastButOneCubeType(); break;
    case EditorCommand::RemoveLastCubeType: removeLastCubeType(action.selectLastButOne); break;
    case EditorCommand::ModifyCubeType:
      // startDialog reads the identity of the current type, so there must be one.
      if (count >= 1) startDialog(true);
      break;
    case EditorCommand::AddCubeType: startDialog(false); break;
    case EditorCommand::MarkBox:
      // The finished box is filled with the current type, so even the first corner is refused
      // while there is none.
      if (count >= 1) markOrCreateBox();
      break;
    case EditorCommand::PlaceObject: placeObject(); break;
    case EditorCommand::DeleteAtCursor: deleteAtCursor(action.compactTable); break;
    case EditorCommand::DeleteNearest: deleteNearest(action.compactTable); break;
    case EditorCommand::ClearRegion: clearRegionAtCursor(action.compactTable); break;
    case EditorCommand::ClearAllRegions: clearAllRegions(action.compactTable); break;
    // The value is half the edge in regions: 2 covers the offsets -2 to 1 on each axis, 4 x 4 x 4
    // = 64 regions.
    case EditorCommand::ClearRegionsAround: clearRegionsAroundCursor(action.value); break;
    case EditorCommand::GenerateRegion: generateRegion(action.value); break;
    case EditorCommand::GenerateHeightmap: {
      // Zero means that the action names no size, and 8 regions per side are used.
      const int regions = action.value != 0 ? action.value : KEY_HEIGHTMAP_REGIONS;
      // The generation comes first in the condition, so it runs in every case; the other two tests
      // only decide whether a failure opens a menu.
      if (!generateHeightmap(regions) && action.reportMissingHeightmap && fromMenu != nullptr) {
        // The new menu takes fromMenu as its parent, so it must open before closeMenu destroys
        // that one. fromMenu must not be used afterwards, which is why runMenuEntry checks that
        // such an entry does not also close its menu.
        openMenu(fromMenu, menu_title::MISSING_HEIGHTMAP);
        closeMenu(*fromMenu);
      }
      break;
    }
    // settings refers to the shared generation settings, which fillMenu also reads; these three
    // cases change no region and record no step.
    case EditorCommand::SetAdditionalRandomCubes: settings.additionalRandomCubes = action.value; break;
    case EditorCommand::SetHeightmapSubdivision: settings.heightmapSubdivision = action.value; break;
    case EditorCommand::SetHeightFactor: settings.heightFactor = action.value; break;
    case EditorCommand::ShadowsRegion: computeShadowsAtCursor(); break;
    case EditorCommand::ShadowsAll: computeShadowsAll(); break;
    case EditorCommand::SaveWorld: saveWorld(); break;
    case EditorCommand::LoadWorld: loadWorld(); break;
    case EditorCommand::Undo: undo(); break;
    case EditorCommand::Redo: redo(); break;
    case EditorCommand::Copy: copyBox(false); break;
    case EditorCommand::Cut: copyBox(true); break;
    case EditorCommand::Paste: paste(false); break;
    case EditorCommand::PasteAlongView: paste(true); break;
    case EditorCommand::ReplaceCubeType: askReplaceCubeType(); break;
    case EditorCommand::TurnClipboard: turnClipboard(); break;
    case EditorCommand::MirrorClipboardX: mirrorClipboard(0); break;
    case EditorCommand::MirrorClipboardZ: mirrorClipboard(2); break;
    case EditorCommand::SavePrefab: askPrefabName(true); break;
    case EditorCommand::LoadPrefab: askPrefabName(false); break;
  }
}

// Zones of the removed type stay in their regions, inert (neither drawn
// nor solid) and saved as they are: a type added later at that index takes
// them over. The removed type disappears from the view at once.
void Editor3D::removeLastCubeType(bool selectLastButOne) {
  // Must come before the removal, while the count still includes the last type: of 5 types it
  // selects index 3, which is then the last one left.
  if (selectLastButOne) selectLastButOneCubeType();
  if (nbCubeTypes() < 1) return;
  indexedWorld->getCubeTypeManager().removeLastCubeType();
  const int left = nbCubeTypes();
  // Keeps the index within the shortened list: with 4 types left, 4 becomes 3. With none left it
  // is 0, not -1.
  if (currentCubeType >= left) currentCubeType = std::max(left - 1, 0);
  // Geometry built earlier still contains faces of the removed type, so it is dropped once the
  // list is final.
  indexedWorld->getWorldIndexator().dropAllGeometry();
}
