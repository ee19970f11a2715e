#pragma once

#include "core/BasicVector.h"
#include "world/BoxContent.h"
#include "world/BoxPlacement.h"
#include "world/CellBox.h"

class CubeTypeManager;
class IndexedWorld;
class WorldIndexator;

// What a copy or a cut took from a box of cells, or a prefab loaded: a box
// content (its types by what they are, so it pastes into any world loaded
// after it), with the place it was last copied from or pasted to.
class BoxClipboard {
 public:
  // Takes the content of the box (which must not be flat), replacing what
  // was held. The box's minimum corner becomes the anchor.
  void copyFrom(const WorldIndexator& indexator, const CubeTypeManager& types, const CellBox& box);
  // Holds content from elsewhere (a prefab); the anchor stays.
  void hold(BoxContent content);
  bool isFilled() const { return filled; }
  const BoxContent& content() const { return held; }
  // The box's size in cells.
  Int3 getSize() const { return held.size; }

  // The held content turned a quarter about the vertical axis, or mirrored
  // along x (axis 0) or z (axis 2).
  void turnQuarter();
  void mirror(int axis);

  // Puts the content with the box's minimum corner at `corner`, replacing
  // what lies in the box there (placeBoxContent); the corner becomes the
  // anchor when it was placed.
  BoxPlacement pasteInto(IndexedWorld& world, Int3 corner);
  // Where a stacked paste goes: the anchor moved by the box's size along
  // the step (one axis, +1 or -1).
  Int3 nextCorner(Int3 step) const;

  // The minimum corner of the box where it was copied or last pasted.
  Int3 anchor;

 private:
  bool filled = false;
  BoxContent held;
};
