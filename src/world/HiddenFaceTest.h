#pragma once

#include "core/BasicVector.h"

class CubeZone;

// Answers, for one face of a zone, whether one other zone of the same list
// contains all four probe points just outside it (the face is then hidden).
class HiddenFaceTest {
 public:
  virtual ~HiddenFaceTest() = default;
  virtual bool isFaceHidden(const CubeZone& self, const Float3 probes[4]) const = 0;
};
