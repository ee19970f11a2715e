#pragma once

// Putting a box content (BoxContent.h) into a world: the content's cube
// types matched to the world's by what they are, and the box's cells
// replaced by the content. Used by the editor's paste and by worldtool.

#include "core/BasicVector.h"
#include "world/BoxContent.h"
#include "world/CubeTypeDescription.h"

#include <cstdint>
#include <vector>

class IndexedWorld;

// Which world type each type of a content becomes.
struct CubeTypeMatch {
  // Per content type: the world index it is matched to (an existing one, or
  // the one it gets once `toAppend` is appended), -1 for a type no zone of
  // the content uses.
  std::vector<int32_t> worldIndex;
  // The types the world lacks, in the order they are to be appended after
  // the world's last type.
  std::vector<CubeTypeDescription> toAppend;
  int nbReused = 0;
};

// Matches the types that the content's zones use: a type equal to one of
// `worldTypes` (the first equal one) is reused; one that none equals is
// to be appended, once however many content types are alike.
CubeTypeMatch matchCubeTypes(const BoxContent& content, const std::vector<CubeTypeDescription>& worldTypes);

struct BoxPlacement {
  // False when the world cannot hold the box there (beyond the region
  // bounds or a table too large); nothing changed then.
  bool placed = false;
  // Zones filed (a content zone crossing region borders gives several) and
  // objects added.
  int nbZones = 0;
  int nbObjects = 0;
  // Zone parts and objects taken away from the box first.
  int nbZonesRemoved = 0;
  int nbObjectsRemoved = 0;
  int nbTypesReused = 0;
  int nbTypesAdded = 0;
};

// Puts the content (which must be well formed) with its box's minimum
// corner at cell `corner`: first the parts of the world's zones inside the
// box (zones split at the box) and the objects in it are taken away, then
// the missing types are appended (CubeTypeMatch), then the content's zones
// are filed, split at region borders, and its objects added. The box's
// cells then hold only the content. The regions are told to the undo
// history as every edit of them is; appended types are not. A content
// without zones and objects only clears its box (the table does not grow).
BoxPlacement placeBoxContent(IndexedWorld& world, const BoxContent& content, Int3 corner);
