/*
 * Draws nothing: counts outline and progress calls and keeps the last outline's arguments.
 */
#include "HeadlessWorldDisplay.h"

void HeadlessWorldDisplay::drawRegionOutline(Float3 centre, float edge) {
  nbOutlines += 1;
  lastOutlineCentre = centre;
  lastOutlineEdge = edge;
}

void HeadlessWorldDisplay::showProgress(bool, int64_t, int64_t) { nbProgressRedraws += 1; }
