/*
 * Turns three environment switches into a small value object and acts on them around the frame
 * loop. GLManager reads the object in init, calls afterSwap once the buffers are swapped, and
 * brackets its event pumps with beforePump and afterPump. A switch that is absent or malformed
 * leaves its field at the default, so the matching hook adds no delay, tick or log line.
 */
#include "gl/FrameTestHooks.h"

#include "core/Clock.h"
#include "gl/VBO.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int64_t MAX_EXTRA_DELAY_MS = 10000;
constexpr int64_t MAX_FD = 1 << 20;

}  // namespace

int64_t FrameTestHooks::parseSwitch(const char* value, int64_t limit) {
  if (value == nullptr || *value == '\0') return -1;
  int64_t number = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    number = number * 10 + (*c - '0');
    // Testing after each digit keeps the number far from overflow however long the string is,
    // given the small limits used here. With limit 10000, "10001" passes 1000, reaches 10001 and
    // gives -1.
    if (number > limit) return -1;
  }
  return number;
}

FrameTestHooks FrameTestHooks::fromEnvironment() {
  FrameTestHooks hooks;
  const int64_t delay = parseSwitch(std::getenv("CUBEWORLD_TEST_FRAME_DELAY_MS"), MAX_EXTRA_DELAY_MS);
  if (delay > 0) hooks.extraDelayMilliseconds = delay;
  const int64_t fd = parseSwitch(std::getenv("CUBEWORLD_TEST_FRAME_FD"), MAX_FD);
  // Only a descriptor the driver really handed over; never block on it.
  if (fd > 2 && fcntl(static_cast<int>(fd), F_GETFD) != -1) {
    hooks.frameSignalFd = static_cast<int>(fd);
    const int flags = fcntl(hooks.frameSignalFd, F_GETFL);
    if (flags != -1) fcntl(hooks.frameSignalFd, F_SETFL, flags | O_NONBLOCK);
    fcntl(hooks.frameSignalFd, F_SETFD, FD_CLOEXEC);
  }
  hooks.logsFrames = parseSwitch(std::getenv("CUBEWORLD_TEST_FRAME_LOG"), 1) == 1;
  return hooks;
}

void FrameTestHooks::afterSwap() const {
  if (!logsFrames) return;
  const int64_t swapped = monotonicMicroseconds();
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const int64_t cpuMicros = static_cast<int64_t>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000;
  std::cout << "frame swapped " << swapped << " us, cpu " << cpuMicros << " us, " << VBO::takeTrianglesDrawn()
            << " triangles" << std::endl;
}

void FrameTestHooks::beforePump() const { sleepMilliseconds(extraDelayMilliseconds); }

void FrameTestHooks::afterPump() const {
  if (frameSignalFd < 0) return;
  const char tick = 'f';
  // A full pipe (a driver that stopped reading) only loses ticks.
  ssize_t written;
  // Only an interrupted write is retried. A full non-blocking pipe fails with EAGAIN, which ends
  // the loop and lets the frame go on.
  do {
    written = write(frameSignalFd, &tick, 1);
  } while (written < 0 && errno == EINTR);
}
