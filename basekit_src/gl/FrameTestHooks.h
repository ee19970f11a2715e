#pragma once

#include <cstdint>

// Test-only switches of the frame loop, read once from the environment when
// the window is made; without them the loop is untouched.
//   CUBEWORLD_TEST_FRAME_DELAY_MS=N  each frame sleeps N ms more before its
//                                    event pump (a slow machine: input piles
//                                    up and arrives in few pumps).
//   CUBEWORLD_TEST_FRAME_FD=N        one byte is written to descriptor N
//                                    after each event pump, so a test driver
//                                    can wait for frames instead of seconds.
//   CUBEWORLD_TEST_FRAME_LOG=1       after each buffer swap one line
//                                    "frame swapped S us, cpu C us, T triangles"
//                                    (the monotonic clock when the swap
//                                    returned, the process's CPU time, the
//                                    triangles the vertex buffers drew since
//                                    the swap before): the frame benchmark
//                                    times frames as the player sees them.
class FrameTestHooks {
 public:
  static FrameTestHooks fromEnvironment();

  // Parses a switch's value: a decimal number in [0, limit], else -1.
  static int64_t parseSwitch(const char* value, int64_t limit);

  void afterSwap() const;
  void beforePump() const;
  void afterPump() const;

  int64_t extraDelayMilliseconds = 0;
  int frameSignalFd = -1;
  bool logsFrames = false;
};
