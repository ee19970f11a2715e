/*
 * Calls leave their arguments or a count behind for a test to read afterwards.
 */
#include "render/HeadlessWorldDisplay.h"

void HeadlessWorldDisplay::drawRegionOutline(Float3 centre, float edge) {
  nbOutlines += 1;
  lastOutlineCentre = centre;
  lastOutlineEdge = edge;
}

void HeadlessWorldDisplay::showProgress(bool, int64_t, int64_t) { nbProgressRedraws += 1; }

void HeadlessWorldDisplay::showWorkProgress(const std::string& operation, int64_t done, int64_t total) {
  workRedraws.push_back(WorkRedraw{operation, done, total});
}

bool HeadlessWorldDisplay::mayShowBox(Float3 min, Float3 max) {
  nbBoxQueries += 1;
  lastBoxMin = min;
  lastBoxMax = max;
  // Off by default, so the list grows with each query only when a test sets keepsBoxes.
  if (keepsBoxes) boxes.emplace_back(min, max);
  return showsBoxes;
}
