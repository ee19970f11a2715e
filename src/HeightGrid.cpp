/*
 * Turns a grid of height samples around a centre into boxes standing on one plane, joining
 * neighbours of equal height along z or along x. The constructor works out the x and z edges once;
 * sampleLow and sampleHigh read the box corners from them, so adjoining samples share an edge
 * exactly. mergeAlongZ and mergeAlongX both go through mergeRuns, and fewerBoxes picks the smaller
 * of two such results.
 */
#include "HeightGrid.h"

#include "Fatal.h"

#include <iostream>

HeightGrid::HeightGrid(Int3 centre, int range, const uint8_t* samples, int width, int height)
    : centre(centre), range(range), half(range / 2), samples(samples), width(width), height(height) {
  CHECK(samples != nullptr && width >= 0 && height >= 0);
  auto edges = [&](int base, int count, std::vector<int>& out) {
    // Multiplying before dividing spreads the remainder and puts the last edge exactly at base -
    // half + range: base 0, range 10, count 3 gives -5, -2, 1, 5. There are count + 1 edges, or
    // none for an empty grid.
    for (int index = 0; index <= count && count > 0; ++index) out.push_back(base - half + (range * index) / count);
  };
  edges(centre.x(), width, edgesX);
  edges(centre.z(), height, edgesZ);
}

bool HeightGrid::isUniform(int& uniformHeight) const {
  // An empty grid has no first sample to compare with; uniformHeight stays untouched whenever the
  // result is false.
  if (width == 0 || height == 0) return false;
  const int first = sample(0, 0);
  for (int k = 0; k < height; ++k)
    for (int i = 0; i < width; ++i)
      if (sample(i, k) != first) return false;
  uniformHeight = first;
  return true;
}

Int3 HeightGrid::sampleLow(int i, int k) const {
  return Int3(edgesX[static_cast<size_t>(i)], centre.y(), edgesZ[static_cast<size_t>(k)]);
}

Int3 HeightGrid::sampleHigh(int i, int k) const {
  return Int3(edgesX[static_cast<size_t>(i + 1)], centre.y() + sample(i, k), edgesZ[static_cast<size_t>(k + 1)]);
}

namespace {

// What each way checks: a run keeps the across-axis extent of its line.
struct RunAxisChecks {
  const char* endMatchesLine;
  const char* endMatchesPrevious;
};
const RunAxisChecks CHECKS_ALONG_Z = {"shouldBeX == posEnd.x()", "previousPosEnd.x() == posEnd.x()"};
const RunAxisChecks CHECKS_ALONG_X = {"shouldBeZ == posEnd.z()", "previousPosEnd.z() == posEnd.z()"};

}  // namespace

// runAxis 2 walks each sample column along z, runAxis 0 each sample row
// along x.
BoxList HeightGrid::mergeRuns(int runAxis) const {
  const int acrossAxis = runAxis == 2 ? 0 : 2;
  const RunAxisChecks& checks = runAxis == 2 ? CHECKS_ALONG_Z : CHECKS_ALONG_X;
  const int nbLines = runAxis == 2 ? width : height;
  const int nbSteps = runAxis == 2 ? height : width;
  BoxList runs;
  runs.posBeg.reserve(static_cast<size_t>(nbLines) * static_cast<size_t>(nbSteps));
  runs.posEnd.reserve(static_cast<size_t>(nbLines) * static_cast<size_t>(nbSteps));
  auto closeRun = [&](Int3 runBeg, Int3 runEnd, int shouldBe) {
    if (runEnd[acrossAxis] != shouldBe) {
      std::cout << runEnd << ";" << shouldBe << std::endl;
      CHECK(false);
    }
    runs.posBeg.push_back(runBeg);
    runs.posEnd.push_back(runEnd);
  };
  for (int line = 0; line < nbLines; ++line) {
    const int shouldBe = runAxis == 2 ? edgesX[static_cast<size_t>(line + 1)] : edgesZ[static_cast<size_t>(line + 1)];
    Int3 runBeg, runEnd, previousPosEnd;
    for (int step = 0; step < nbSteps; ++step) {
      const int i = runAxis == 2 ? line : step;
      const int k = runAxis == 2 ? step : line;
      const Int3 posBeg = sampleLow(i, k);
      const Int3 posEnd = sampleHigh(i, k);
      CHECK_AS(shouldBe == posEnd[acrossAxis], checks.endMatchesLine);
      if (step == 0) {
        runBeg = posBeg;
        runEnd = posEnd;
      } else {
        CHECK_AS(previousPosEnd[acrossAxis] == posEnd[acrossAxis], checks.endMatchesPrevious);
        // Comparing the tops is enough, as the low y is centre.y() for every sample. Heights 3, 3,
        // 5 along a line give two boxes, the first two steps long.
        if (posEnd.y() == runEnd.y()) {
          runEnd[runAxis] = posEnd[runAxis];
        } else {
          closeRun(runBeg, runEnd, shouldBe);
          runBeg = posBeg;
          runEnd = posEnd;
        }
      }
      previousPosEnd = posEnd;
    }
    // The last run of a line has no differing step after it to close it.
    if (nbSteps > 0) closeRun(runBeg, runEnd, shouldBe);
  }
  return runs;
}

BoxList HeightGrid::mergeAlongZ() const {
  BoxList runs = mergeRuns(2);
  CHECK_AS(runs.posBeg.size() == runs.posEnd.size(), "posBegCubesVert.size() == posEndCubesVert.size()");
  return runs;
}

BoxList HeightGrid::mergeAlongX() const {
  BoxList runs = mergeRuns(0);
  CHECK_AS(runs.posBeg.size() == runs.posEnd.size(), "posBegCubesHoriz.size() == posEndCubesHoriz.size()");
  return runs;
}

const BoxList& HeightGrid::fewerBoxes(const BoxList& alongZ, const BoxList& alongX) {
  // A tie goes to alongX. The result refers to one of the arguments, so they must outlive it.
  return alongZ.size() < alongX.size() ? alongZ : alongX;
}
