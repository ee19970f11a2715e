/*
 * Reads the monotonic clock and sleeps on the POSIX time calls.
 */
#include "core/Clock.h"

#include <cerrno>
#include <ctime>

int64_t monotonicMicroseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are widened before multiplying to avoid overflow; 2 s and 1500 ns give 2000001.
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void sleepMilliseconds(int64_t milliseconds) {
  if (milliseconds <= 0) return;
  timespec request;
  request.tv_sec = static_cast<time_t>(milliseconds / 1000);
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a nanosecond part of a full second or
  // more.
  request.tv_nsec = static_cast<long>((milliseconds % 1000) * 1000000);
  // When a signal interrupts the sleep, nanosleep stores the remaining time in request, so the
  // loop sleeps only the rest.
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}
