/*
 * Pins how script numbers, held as doubles, become 32-bit integers by truncation or rounding, and
 * single-precision floats.
 */
#include "script/ScriptNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(ScriptNumbers, RoundingTableOfTheThreeReaders) {
  struct Case {
    double value;
    int32_t truncated;
    int32_t nearest;
  };
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. NaN, infinity and values outside the
  // int32_t range give INT_MIN, even when they are positive.
  const Case cases[] = {
      {2.5, 2, 2},         {3.5, 3, 4},       {255.6, 255, 256},          {255.4, 255, 255},
      {-0.6, 0, -1},       {-2.7, -2, -3},    {0.4, 0, 0},                {0.6, 0, 1},
      {-2.5, -2, -2},      {2147483647.0, INT_MAX, INT_MAX},              {-2147483648.0, INT_MIN, INT_MIN},
      {2147483648.0, INT_MIN, INT_MIN},       {-2147483649.0, INT_MIN, INT_MIN},
      {1e300, INT_MIN, INT_MIN},              {NAN, INT_MIN, INT_MIN},    {INFINITY, INT_MIN, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scriptNumberTruncated(c.value), c.truncated) << c.value;
    EXPECT_EQ(scriptNumberNearest(c.value), c.nearest) << c.value;
  }
  EXPECT_EQ(scriptNumberToFloat(0.1), 0.1f);
}

}  // namespace
