#pragma once

#include <array>
#include <vector>

// The system's key code space: characters by byte value, arrows 28..31,
// page up 33, page down 34, F1..F12 256..267. Arrow and page codes share
// values with characters; nothing tells them apart.
constexpr int NB_KEY_CODES = 268;
constexpr int KEY_RIGHT = 28;
constexpr int KEY_LEFT = 29;
constexpr int KEY_UP = 30;
constexpr int KEY_DOWN = 31;
constexpr int KEY_PAGE_UP = 33;
constexpr int KEY_PAGE_DOWN = 34;
constexpr int KEY_F1 = 256;
constexpr int KEY_F12 = 267;
constexpr int KEY_UNMAPPED = -1;

// The held state of every key code at one moment.
using KeyFlags = std::array<bool, NB_KEY_CODES>;

// Maps a toolkit special key number to a key code; KEY_UNMAPPED for keys
// the system ignores (Shift, Ctrl, Alt, Home, End, Insert, ...).
int mapSpecialKey(int toolkitKey);

class KeyboardManager {
 public:
  KeyboardManager();

  void onCharacterDown(unsigned char character);
  void onCharacterUp(unsigned char character);
  void onSpecialDown(int toolkitKey);
  void onSpecialUp(int toolkitKey);
  void clearPressed();

  bool keyDown[NB_KEY_CODES];
  std::vector<int> keysPressed;  // presses of the last pump, in arrival order
  // keyDown as it stood when each press of keysPressed arrived (the press
  // included). A pump may deliver a modifier's release after the keys
  // pressed while it was held; handling a press reads these flags, not the
  // state at the end of the pump.
  std::vector<KeyFlags> keyDownAtPress;

 private:
  void recordPress(int code);
};
