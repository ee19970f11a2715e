/*
 * Keeps one box content, which copies and prefabs replace, turns and mirrors rewrite and pastes
 * read, beside the anchor that stacked pastes step from.
 */
#include "editor/BoxClipboard.h"

#include "core/Fatal.h"

#include <utility>

void BoxClipboard::copyFrom(const WorldIndexator& indexator, const CubeTypeManager& types, const CellBox& box) {
  held = BoxContent::copyOf(indexator, types, box);
  filled = true;
  anchor = box.lo;
}

void BoxClipboard::hold(BoxContent content) {
  CHECK(content.isWellFormed());
  held = std::move(content);
  filled = true;
}

void BoxClipboard::turnQuarter() { held = held.turnedQuarter(); }

void BoxClipboard::mirror(int axis) { held = held.mirrored(axis); }

BoxPlacement BoxClipboard::pasteInto(IndexedWorld& world, Int3 corner) {
  CHECK(filled);
  const BoxPlacement placement = placeBoxContent(world, held, corner);
  // A refused paste leaves the anchor, so nextCorner still steps from the previous place.
  if (placement.placed) anchor = corner;
  return placement;
}

Int3 BoxClipboard::nextCorner(Int3 step) const {
  Int3 corner = anchor;
  // Anchor (4, 0, 2), size (3, 2, 5) and step (0, 0, -1) give (4, 0, -3).
  for (int a = 0; a < 3; ++a) corner[a] += step[a] * held.size[a];
  return corner;
}
