#pragma once

#include <array>

// One mouse event of the last event pump, in window pixels (origin top-left).
struct MouseEvent {
  int x = 0;
  int y = 0;
  int button = 0;  // 0 left, 1 middle, 2 right, others as delivered; -1 motion
  int state = 0;   // MOUSE_PRESSED .. MOUSE_MOVED
  // Shift was held at a button's press or release (motions: false).
  bool shift = false;
};

constexpr int MOUSE_BUTTON_MOTION = -1;
constexpr int MOUSE_PRESSED = 0;
constexpr int MOUSE_RELEASED = 1;
constexpr int MOUSE_DRAGGED = 2;
constexpr int MOUSE_MOVED = 3;

// The held state of the left, middle and right buttons at one moment.
using MouseButtonFlags = std::array<bool, 3>;
