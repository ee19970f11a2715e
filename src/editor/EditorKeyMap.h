#pragma once

// The editor's key map without the editor: which command a key gives with
// the keys held at the time. Keys are the low byte of the key code, letters
// already lowered.

#include "input/KeyboardManager.h"

// Keys whose being held changes what another key does.
struct EditorHeldKeys {
  bool f2 = false;
  bool f3 = false;
  bool t = false;
  // '1' to '4'.
  bool digit[4] = {false, false, false, false};
};

enum class EditorCommand {
  None,
  MoveCursor,
  ResetCursor,
  NextScriptObjectType,
  PreviousScriptObjectType,
  NextCubeType,
  PreviousCubeType,
  MarkBox,
  ClearRegion,
  DeleteNearest,
  ClearAllRegions,
  DeleteAtCursor,
  GenerateHeightmap,
  GenerateRegion,
  ShadowsAll,
  ShadowsRegion,
  LoadWorld,
  SaveWorld,
  ModifyCubeType,
  AddCubeType,
  SelectLastButOneCubeType,
  RemoveLastCubeType,
  PlaceObject,
  Undo,
  Redo,
  // Not a command: the number of enumerators, for tables that cover them all.
  Count,
};

// Ctrl+Z and Ctrl+Y as the toolkit delivers them.
constexpr unsigned char KEY_CTRL_Z = 26;
constexpr unsigned char KEY_CTRL_Y = 25;
constexpr unsigned char KEY_DELETE_CODE = 127;

struct EditorKeyChoice {
  EditorCommand command = EditorCommand::None;
  // The landscape variant of GenerateRegion (0 to 4).
  int variant = 0;
};

// 'a' (the world's mode switch) gives None; keys without a command of
// their own move the cursor (most by nothing).
EditorKeyChoice editorKeyCommand(unsigned char key, const EditorHeldKeys& held);

// The keys among `keyDown` that change what another key does.
EditorHeldKeys editorHeldKeys(const KeyFlags& keyDown);
