#pragma once

#include <cstdint>

// The monotonic clock in whole microseconds (stands in for the
// high-resolution performance counter).
int64_t monotonicMicroseconds();

// Sleeps for the given number of milliseconds (nothing for 0 or less).
void sleepMilliseconds(int64_t milliseconds);
