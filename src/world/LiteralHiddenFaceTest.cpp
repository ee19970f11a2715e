/*
 * A face counts as hidden only when one single other zone contains all four probes; probes split
 * between two zones leave it visible.
 */
#include "world/LiteralHiddenFaceTest.h"

#include "world/CubeZone.h"

bool LiteralHiddenFaceTest::isFaceHidden(const CubeZone& self, const Float3 probes[4]) const {
  for (const CubeZone& zone : zones) {
    if (&zone == &self) continue;
    if (zone.containsPoint(probes[0]) && zone.containsPoint(probes[1]) && zone.containsPoint(probes[2]) &&
        zone.containsPoint(probes[3]))
      return true;
  }
  return false;
}
