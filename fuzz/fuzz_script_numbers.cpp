// The three readers that turn script numbers into engine numbers, fed with
// every bit pattern of a double: each result must be the exact conversion
// when it exists and INT32_MIN otherwise, without undefined behaviour on
// NaN, infinities or huge values.

#include "FuzzSupport.h"

#include "script/ScriptNumbers.h"

#include <cfenv>
#include <cmath>
#include <cstring>

namespace {

// The reference: in 64-bit integers, where every candidate fits.
bool inInt32(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }

void checkNumber(double value) {
  const float asFloat = scriptNumberToFloat(value);
  if (std::isnan(value) ? !std::isnan(asFloat) : asFloat != static_cast<float>(value))
    fuzzFinding("scriptNumberToFloat is not the float conversion");

  const int32_t truncated = scriptNumberTruncated(value);
  const double towardZero = std::trunc(value);
  const int64_t expectedTruncated = inInt32(towardZero) ? static_cast<int64_t>(towardZero) : INT32_MIN;
  if (truncated != expectedTruncated) fuzzFinding("scriptNumberTruncated is not the truncation");

  const int32_t nearest = scriptNumberNearest(value);
  // Ties go to the even neighbour; the fraction is exact in long double.
  double rounded = value;
  if (std::isfinite(value) && std::fabs(value) < 4503599627370496.0) {  // 2^52: integers beyond
    const long double below = std::floor(static_cast<long double>(value));
    const long double fraction = static_cast<long double>(value) - below;
    const bool up = fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0.0L);
    rounded = static_cast<double>(up ? below + 1.0L : below);
  }
  const int64_t expectedNearest = inInt32(rounded) ? static_cast<int64_t>(rounded) : INT32_MIN;
  if (nearest != expectedNearest) fuzzFinding("scriptNumberNearest is not the nearest integer, ties to even");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzFatalHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (std::fegetround() != FE_TONEAREST) fuzzFinding("the rounding mode changed");
  for (size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
    double value;
    std::memcpy(&value, data + at, sizeof value);
    checkNumber(value);
  }
  return 0;
}
