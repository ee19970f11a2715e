#include "GeneratedBoxes.h"

#include "Fatal.h"

#include <algorithm>

void GeneratedBoxes::append(Int3 lo, Int3 hi) {
  cubesPosBeg.push_back(lo);
  cubesPosEnd.push_back(hi);
  CHECK(cubesPosBeg.size() == cubesPosEnd.size());
}

namespace {

bool overlaps(Int3 lo, Int3 hi, Int3 boxLo, Int3 boxHi) { return hi >= boxLo && lo < boxHi; }

}  // namespace

void liftBlockTo(Int3& lo, Int3& hi, int lowY) {
  const int height = hi.y() - lo.y();
  lo.y() = lowY;
  hi.y() = lowY + height;
}

int GeneratedBoxes::restingLowYLiteral(Int3 lo, Int3 hi) const {
  size_t j = 0;
  while (j < cubesPosBeg.size()) {
    if (overlaps(lo, hi, cubesPosBeg[j], cubesPosEnd[j])) {
      liftBlockTo(lo, hi, cubesPosEnd[j].y());
      j = 0;
    } else {
      ++j;
    }
  }
  return lo.y();
}

int GeneratedBoxes::restingLowY(Int3 lo, Int3 hi) const {
  const int height = hi.y() - lo.y();
  blocking.clear();
  for (size_t j = 0; j < cubesPosBeg.size(); ++j) {
    const Int3& b = cubesPosBeg[j];
    const Int3& e = cubesPosEnd[j];
    if (hi.x() >= b.x() && lo.x() < e.x() && hi.z() >= b.z() && lo.z() < e.z())
      blocking.emplace_back(b.y() - height, e.y());
  }
  // Intervals by their start: once one starts above the current height,
  // so do all later ones, and every earlier one ends at or below it.
  std::sort(blocking.begin(), blocking.end());
  int y = lo.y();
  for (const auto& interval : blocking) {
    if (interval.first > y) break;
    if (interval.second > y) y = interval.second;
  }
  return y;
}
