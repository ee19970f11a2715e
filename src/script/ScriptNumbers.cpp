/*
 * Converts Lua's doubles to engine numbers, rounding before the range check so that the rounded
 * value decides whether it fits.
 */
#include "script/ScriptNumbers.h"

#include <cmath>
#include <limits>

namespace {

// NaN fails both comparisons and so counts as not fitting.
bool fitsInt32(double value) {
  return value >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
         value <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

}  // namespace

float scriptNumberToFloat(double value) { return static_cast<float>(value); }

int32_t scriptNumberTruncated(double value) {
  double truncated = std::trunc(value);
  if (!fitsInt32(truncated)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(truncated);
}

// 2147483647.5 rounds up to 2147483648 and gives INT32_MIN, whereas truncation would keep
// 2147483647.
int32_t scriptNumberNearest(double value) {
  // nearbyint rounds with the current mode: to nearest, ties to even.
  double rounded = std::nearbyint(value);
  if (!fitsInt32(rounded)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}
