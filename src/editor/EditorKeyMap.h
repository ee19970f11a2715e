#pragma once

// The editor's key map without the editor: which command a key gives with
// the keys held at the time.

#include "editor/EditorCommand.h"
#include "input/KeyboardManager.h"

// Keys whose being held changes what another key does.
struct EditorHeldKeys {
  bool f2 = false;
  bool f3 = false;
  bool t = false;
  // '1' to '4'.
  bool digit[4] = {false, false, false, false};
};

// Ctrl+letter as the toolkit delivers them. They are told by the full key
// code: F4 (259) has the low byte of Ctrl+C.
constexpr int KEY_CTRL_Z = 26;
constexpr int KEY_CTRL_Y = 25;
constexpr int KEY_CTRL_C = 3;
constexpr int KEY_CTRL_X = 24;
constexpr int KEY_CTRL_V = 22;
constexpr int KEY_CTRL_R = 18;
constexpr int KEY_CTRL_T = 20;
constexpr int KEY_CTRL_F = 6;
constexpr int KEY_CTRL_G = 7;
constexpr int KEY_CTRL_P = 16;
constexpr int KEY_CTRL_O = 15;
constexpr unsigned char KEY_DELETE_CODE = 127;

// The command of a full key code. The Ctrl+letter keys are matched by the
// whole code; every other key acts as its low byte, letters lowered. 'a'
// (the world's mode switch) gives None; keys without a command of their own
// move the cursor (most by nothing). The options are the keys' own.
EditorAction editorKeyCommand(int keyCode, const EditorHeldKeys& held);

// The keys among `keyDown` that change what another key does.
EditorHeldKeys editorHeldKeys(const KeyFlags& keyDown);
