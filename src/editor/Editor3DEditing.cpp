// The editor's operations on the world: boxes of cubes, objects, deleting
// and clearing, generation, shadows, saving and loading, undo and redo.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "generation/Editor3DWorldGeneration.h"
#include "world/CubeGrid.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/ZoneCreation.h"

// The regions tell the history of every change while it listens.
void Editor3D::recordEdit(const char* label, const std::function<void()>& edit) {
  WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  history.begin(indexator);
  edit();
  history.commit(indexator, label);
}

void Editor3D::createBox(Int3 a, Int3 b) {
  recordEdit("create cubes", [&] { createZones(*indexedWorld, a, b, currentCubeType); });
}

void Editor3D::placeObject() {
  const Float3 p = cursorWorldPosition();
  const Int3 region = absoluteRegionOf(p);
  // A cursor beyond what the table can hold places nothing, as a box there
  // creates nothing; filing the object would end the program. The table's
  // growth is part of the step.
  recordEdit("place script object", [&] {
    if (indexedWorld->getWorldIndexator().reserveRegions(region, region))
      indexedWorld->addCustomObject(p, currentScriptObjectType);
  });
}

void Editor3D::deleteAtCursor(bool compact) {
  const Float3 p = cursorWorldPosition();
  WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  recordEdit("delete at cursor", [&] {
    indexator.removeAt(p);
    if (compact) indexator.compactTable();
  });
}

void Editor3D::deleteNearest(bool compact) {
  const Float3 p = cursorWorldPosition();
  WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  recordEdit("delete nearest", [&] {
    indexator.removeNearest(p);
    if (compact) indexator.compactTable();
  });
}

void Editor3D::clearRegionAtCursor(bool compact) {
  const Float3 p = cursorWorldPosition();
  WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  recordEdit("clear region", [&] {
    indexator.clearRegionAt(p);
    if (compact) indexator.compactTable();
  });
}

void Editor3D::clearRegionsAroundCursor(int halfEdge) {
  WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  const int rc = regionCubes();
  recordEdit("clear regions around cursor", [&] {
    for (int a = -halfEdge; a < halfEdge; ++a)
      for (int b = -halfEdge; b < halfEdge; ++b)
        for (int c = -halfEdge; c < halfEdge; ++c) indexator.clearRegionAt(cellToWorld(cursor + Int3(a, b, c) * rc));
    indexator.compactTable();
  });
}

void Editor3D::clearAllRegions(bool compact) {
  WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  recordEdit("clear all regions", [&] {
    indexedWorld->clearAllRegions();
    if (compact) indexator.compactTable();
  });
}

void Editor3D::generateRegion(int variant) {
  recordEdit("generate region", [&] {
    generateRandomAt(*indexedWorld, cursor, regionCubes(), currentCubeType, currentCubeType + 1, variant);
  });
}

bool Editor3D::generateHeightmap(int regionsPerSide) {
  bool generated = false;
  recordEdit("generate heightmap world", [&] {
    generated = generateHeightmapWorld(*indexedWorld, cursor, regionCubes(), currentCubeType, currentCubeType + 1,
                                       regionsPerSide);
  });
  return generated;
}

void Editor3D::computeShadowsAtCursor() {
  const Float3 p = cursorWorldPosition();
  recordEdit("shadows of region", [&] { indexedWorld->getWorldIndexator().computeShadowsAt(p); });
}

void Editor3D::computeShadowsAll() {
  recordEdit("shadows of all regions", [&] { indexedWorld->getWorldIndexator().computeShadowsAll(); });
}

void Editor3D::saveWorld() {
  // The log has the save's own lines.
  showNotice(indexedWorld->saveWorld() ? "World saved to " + worldFileName : "World not saved: see the log");
}

// One step: undoing it gives back the regions and the cube types of before.
void Editor3D::loadWorld() {
  recordEdit("load world", [&] {
    history.replaceCubeTypes(indexedWorld->getCubeTypeManager());
    indexedWorld->loadWorld();
  });
  showNotice("World loaded from " + worldFileName);
  currentCubeType = 0;
}

void Editor3D::undo() {
  std::string label;
  reportResult(history.undo(indexedWorld->getWorldIndexator(), label) ? "Undo: " + label : "Nothing to undo");
  keepCurrentCubeTypeInRange();
}

// A step undone or redone may have taken away the types it appended.
void Editor3D::keepCurrentCubeTypeInRange() {
  const int count = nbCubeTypes();
  if (currentCubeType >= count) currentCubeType = count >= 1 ? count - 1 : 0;
}

void Editor3D::redo() {
  std::string label;
  reportResult(history.redo(indexedWorld->getWorldIndexator(), label) ? "Redo: " + label : "Nothing to redo");
  keepCurrentCubeTypeInRange();
}
