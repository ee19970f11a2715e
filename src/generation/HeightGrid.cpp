/*
 * Turns a grid of height samples into boxes of ground, joining equal neighbours along one axis.
 * The constructor turns the sample borders into world x and z edges, and the merging code takes
 * its corners from them. Merging reads the samples twice: countRuns finds how many boxes a
 * direction gives, then mergeRunsAlong fills lists of that size, with a fatal check when the two
 * disagree. The samples are not copied, so they must stay valid and unchanged between the two
 * passes.
 */
#include "generation/HeightGrid.h"

#include "core/Fatal.h"

#include <iostream>

HeightGrid::HeightGrid(Int3 centre, int range, const uint8_t* samples, int width, int height)
    : centre(centre), half(range / 2), samples(samples), width(width), height(height) {
  CHECK(samples != nullptr && width >= 0 && height >= 0);
  auto edges = [&](int base, int count, std::vector<int>& out) {
    // Multiplying before dividing spreads the remainder over the samples, and neighbours share an
    // edge, so no gap or overlap appears. A range of 32 cut into 5 gives offsets 0, 6, 12, 19, 25
    // and 32. A count of zero leaves the list empty and skips the division.
    for (int index = 0; index <= count && count > 0; ++index) out.push_back(base - half + (range * index) / count);
  };
  edges(centre.x(), width, edgesX);
  edges(centre.z(), height, edgesZ);
}

bool HeightGrid::isUniform(int& uniformHeight) const {
  // An empty grid has no sample (0, 0) to read. On false the caller's height is left as it was.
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
// along x. A run is the samples of one height in a row of its line; its box
// reaches from its first sample's low corner to its last sample's high one.
template <int RUN_AXIS>
BoxList HeightGrid::mergeRunsAlong(size_t nbRuns) const {
  constexpr bool ALONG_Z = RUN_AXIS == 2;
  constexpr int ACROSS_AXIS = ALONG_Z ? 0 : 2;
  const RunAxisChecks& checks = ALONG_Z ? CHECKS_ALONG_Z : CHECKS_ALONG_X;
  const int nbLines = ALONG_Z ? width : height;
  const int nbSteps = ALONG_Z ? height : width;
  const int* lineEdges = ALONG_Z ? edgesX.data() : edgesZ.data();
  const int* stepEdges = ALONG_Z ? edgesZ.data() : edgesX.data();
  BoxList runs;
  runs.posBeg.resize(nbRuns);
  runs.posEnd.resize(nbRuns);
  size_t n = 0;
  for (int line = 0; line < nbLines && nbSteps > 0; ++line) {
    const int shouldBe = lineEdges[line + 1];
    int previousEnd = shouldBe;
    auto closeRun = [&](int firstStep, int lastStep, int sampleHeight) {
      // Guards the writes at index n below, since the lists were sized from the count.
      CHECK(n < nbRuns);
      Int3 runEnd;
      runEnd[ACROSS_AXIS] = lineEdges[line + 1];
      runEnd[1] = centre.y() + sampleHeight;
      runEnd[RUN_AXIS] = stepEdges[lastStep + 1];
      CHECK_AS(shouldBe == runEnd[ACROSS_AXIS], checks.endMatchesLine);
      CHECK_AS(previousEnd == runEnd[ACROSS_AXIS], checks.endMatchesPrevious);
      if (runEnd[ACROSS_AXIS] != shouldBe) {
        std::cout << runEnd << ";" << shouldBe << std::endl;
        CHECK(false);
      }
      previousEnd = runEnd[ACROSS_AXIS];
      Int3& runBeg = runs.posBeg[n];
      runBeg[ACROSS_AXIS] = lineEdges[line];
      runBeg[1] = centre.y();
      runBeg[RUN_AXIS] = stepEdges[firstStep];
      runs.posEnd[n] = runEnd;
      ++n;
    };
    int first = 0;
    int runHeight = lineSample(RUN_AXIS, line, 0);
    for (int step = 1; step < nbSteps; ++step) {
      const int h = lineSample(RUN_AXIS, line, step);
      if (h != runHeight) {
        closeRun(first, step - 1, runHeight);
        first = step;
        runHeight = h;
      }
    }
    // A run closes when the height changes, so the last one is still open here. Heights 3, 3, 5, 5
    // close steps 0 to 1 inside the loop and steps 2 to 3 here.
    closeRun(first, nbSteps - 1, runHeight);
  }
  // Too few runs would leave unfilled boxes at the end of the lists.
  CHECK(n == nbRuns);
  return runs;
}

size_t HeightGrid::countRuns(int runAxis) const {
  const int nbLines = runAxis == 2 ? width : height;
  const int nbSteps = runAxis == 2 ? height : width;
  size_t count = 0;
  for (int line = 0; line < nbLines && nbSteps > 0; ++line) {
    // A line starts with one run and each change of height adds one, the same rule by which
    // mergeRunsAlong closes runs: 3, 3, 5, 5 counts 2.
    ++count;
    for (int step = 1; step < nbSteps; ++step)
      count += lineSample(runAxis, line, step) != lineSample(runAxis, line, step - 1) ? 1 : 0;
  }
  return count;
}

BoxList HeightGrid::checkedRuns(int runAxis, size_t nbRuns) const {
  BoxList runs = runAxis == 2 ? mergeRunsAlong<2>(nbRuns) : mergeRunsAlong<0>(nbRuns);
  if (runAxis == 2)
    CHECK_AS(runs.posBeg.size() == runs.posEnd.size(), "posBegCubesVert.size() == posEndCubesVert.size()");
  else
    CHECK_AS(runs.posBeg.size() == runs.posEnd.size(), "posBegCubesHoriz.size() == posEndCubesHoriz.size()");
  return runs;
}

BoxList HeightGrid::mergeAlongZ() const { return checkedRuns(2, countRuns(2)); }

BoxList HeightGrid::mergeAlongX() const { return checkedRuns(0, countRuns(0)); }

BoxList HeightGrid::mergeWithFewerBoxes() const {
  const size_t alongZ = countRuns(2), alongX = countRuns(0);
  // The comparison must stay the same as in fewerBoxes, or the two would choose differently on a
  // tie.
  return alongZ < alongX ? checkedRuns(2, alongZ) : checkedRuns(0, alongX);
}

const BoxList& HeightGrid::fewerBoxes(const BoxList& alongZ, const BoxList& alongX) {
  return alongZ.size() < alongX.size() ? alongZ : alongX;
}
