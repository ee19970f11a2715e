#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <vector>

// A list of boxes in cube units: low corners and high corners, in order.
struct BoxList {
  std::vector<Int3> posBeg;
  std::vector<Int3> posEnd;
  size_t size() const { return posBeg.size(); }
};

// The ground of one region shaped by a grid of height samples: sample
// (i, k), at index i + k * width, stands for a column of that many cubes
// above the region's base over its part of the region's x-z square. Equal
// neighbours are merged into boxes, along z or along x.
class HeightGrid {
 public:
  // `centre` is the region's centre cell (its y the base), `range` the
  // region's edge in cubes. The samples must outlive the grid.
  HeightGrid(Int3 centre, int range, const uint8_t* samples, int width, int height);

  // True, with the height, when every sample is the same (and there is one).
  bool isUniform(int& height) const;

  // Runs of equal samples along z, sample column after sample column.
  BoxList mergeAlongZ() const;
  // Runs of equal samples along x, sample row after sample row.
  BoxList mergeAlongX() const;
  // The way with fewer boxes; on a tie the way along x.
  static const BoxList& fewerBoxes(const BoxList& alongZ, const BoxList& alongX);
  // The same, making only the boxes of that way.
  BoxList mergeWithFewerBoxes() const;

  // The box of one sample.
  Int3 sampleLow(int i, int k) const;
  Int3 sampleHigh(int i, int k) const;

 private:
  // The nbRuns runs of one way (countRuns counts them first), runAxis 2
  // along z, 0 along x, with the check of that way.
  template <int RUN_AXIS>
  BoxList mergeRunsAlong(size_t nbRuns) const;
  BoxList checkedRuns(int runAxis, size_t nbRuns) const;
  size_t countRuns(int runAxis) const;
  int sample(int i, int k) const { return samples[i + k * width]; }
  // Sample `step` of sample column (runAxis 2) or row (0) `line`.
  int lineSample(int runAxis, int line, int step) const {
    return runAxis == 2 ? sample(line, step) : sample(step, line);
  }

  Int3 centre;
  int half;
  const uint8_t* samples;
  int width;
  int height;
  // The x of sample column i's low side at i, its high side at i + 1; the
  // same for the z of the rows.
  std::vector<int> edgesX;
  std::vector<int> edgesZ;
};
