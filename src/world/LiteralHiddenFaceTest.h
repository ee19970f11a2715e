#pragma once

#include "world/HiddenFaceTest.h"

#include <vector>

class CubeZone;

// The reference test: every other zone of the list, in order, through
// CubeZone::containsPoint. Quadratic in the zones of a region.
class LiteralHiddenFaceTest : public HiddenFaceTest {
 public:
  explicit LiteralHiddenFaceTest(const std::vector<CubeZone>& zones_) : zones(zones_) {}
  bool isFaceHidden(const CubeZone& self, const Float3 probes[4]) const override;

 private:
  const std::vector<CubeZone>& zones;
};
