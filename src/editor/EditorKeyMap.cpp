/*
 * Turns a key code and the keys held with it into an EditorAction, without running anything.
 * editorHeldKeys reduces the table of key flags to the few that matter, and editorKeyCommand picks
 * the command in two passes, first on the whole code and then on its lowered low byte. The small
 * helpers build the action and add the options in which a key differs from a plain command. No
 * state is kept between calls, so the held keys must be passed in anew for each key.
 */
#include "editor/EditorKeyMap.h"

#include "input/KeyboardManager.h"

#include <cctype>
#include <cstddef>

namespace {

// The options stay at their defaults, so compactTable and reportMissingHeightmap are false for the
// keys. The helper of the same name in EditorMenuTree.cpp sets them for menu entries.
EditorAction command(EditorCommand c, int value = 0) {
  EditorAction action;
  action.command = c;
  action.value = value;
  return action;
}

// A key that moves the cursor by its direction, by half regions with F2.
EditorAction moveBy(EditorCommand c, unsigned char key, const EditorHeldKeys& held) {
  EditorAction action = command(c);
  action.key = key;
  action.regionSteps = held.f2;
  return action;
}

EditorAction removeLastCubeType() {
  EditorAction action = command(EditorCommand::RemoveLastCubeType);
  action.selectLastButOne = true;
  return action;
}

// The landscape variant chosen by a held digit, tested from '1' to '4'.
int heldVariant(const EditorHeldKeys& held) {
  // The lowest held digit wins: with '2' and '4' down the result is 2. With none down it is 0,
  // which is a valid variant too.
  for (int i = 0; i < 4; ++i)
    if (held.digit[i]) return i + 1;
  return 0;
}

// T is tested before F3 and wins when both are held. Only the two page keys are passed in, so a
// key that is not page up is page down.
EditorAction pageKey(unsigned char key, const EditorHeldKeys& held) {
  const bool up = key == KEY_PAGE_UP;
  if (held.t) return command(up ? EditorCommand::NextScriptObjectType : EditorCommand::PreviousScriptObjectType);
  if (held.f3) return command(up ? EditorCommand::NextCubeType : EditorCommand::PreviousCubeType);
  return moveBy(EditorCommand::MoveCursor, key, held);
}

}  // namespace

EditorAction editorKeyCommand(int keyCode, const EditorHeldKeys& held) {
  switch (keyCode) {
    case KEY_CTRL_Z: return command(EditorCommand::Undo);
    case KEY_CTRL_Y: return command(EditorCommand::Redo);
    case KEY_CTRL_C: return command(EditorCommand::Copy);
    case KEY_CTRL_X: return command(EditorCommand::Cut);
    case KEY_CTRL_V: return command(held.f2 ? EditorCommand::PasteAlongView : EditorCommand::Paste);
    case KEY_CTRL_R: return command(EditorCommand::ReplaceCubeType);
    case KEY_CTRL_T: return command(EditorCommand::TurnClipboard);
    case KEY_CTRL_F: return command(EditorCommand::MirrorClipboardX);
    case KEY_CTRL_G: return command(EditorCommand::MirrorClipboardZ);
    case KEY_CTRL_P: return command(EditorCommand::SavePrefab);
    case KEY_CTRL_O: return command(EditorCommand::LoadPrefab);
    default: break;
  }
  // The mask also keeps the argument in the range std::tolower accepts. 'G' (71) becomes 'g'
  // (103), while F4 (259) becomes 3, which has no case below and ends as a cursor key instead of a
  // copy.
  const unsigned char key = static_cast<unsigned char>(std::tolower(keyCode & 0xFF));
  switch (key) {
    // This case has to stay although it does nothing: the default would turn 'a' into a MoveCursor
    // action.
    case 'a': return command(EditorCommand::None);
    case KEY_PAGE_UP: return pageKey(key, held);
    case KEY_PAGE_DOWN: return pageKey(key, held);
    case ' ': return command(EditorCommand::MarkBox);
    case 'd': return command(held.f2 ? EditorCommand::ClearRegion : EditorCommand::DeleteNearest);
    case KEY_DELETE_CODE: return command(held.f2 ? EditorCommand::ClearAllRegions : EditorCommand::DeleteAtCursor);
    case 'g':
      // F2 is tested first, so a held digit counts only without it.
      if (held.f2) return command(EditorCommand::GenerateHeightmap);
      return command(EditorCommand::GenerateRegion, heldVariant(held));
    case 'h': return command(held.f2 ? EditorCommand::ShadowsAll : EditorCommand::ShadowsRegion);
    case 'i': return moveBy(EditorCommand::ResetCursor, key, held);
    case 'l': return command(EditorCommand::LoadWorld);
    case 's': return command(EditorCommand::SaveWorld);
    // Without F3, 'm' and 'q' are cursor keys and carry their own code on to MoveCursor; 'r' has a
    // command either way.
    case 'm': return held.f3 ? command(EditorCommand::ModifyCubeType) : moveBy(EditorCommand::MoveCursor, key, held);
    case 'q': return held.f3 ? command(EditorCommand::AddCubeType) : moveBy(EditorCommand::MoveCursor, key, held);
    case 'r': return held.f3 ? removeLastCubeType() : command(EditorCommand::SelectLastButOneCubeType);
    case 'x': return command(EditorCommand::PlaceObject);
    default: return moveBy(EditorCommand::MoveCursor, key, held);
  }
}

EditorHeldKeys editorHeldKeys(const KeyFlags& keyDown) {
  constexpr int KEY_F2 = KEY_F1 + 1;
  constexpr int KEY_F3 = KEY_F1 + 2;
  EditorHeldKeys held;
  held.f2 = keyDown[KEY_F2];
  held.f3 = keyDown[KEY_F3];
  // The flags are indexed by character, so T typed with Shift has a flag of its own and both must
  // be looked at.
  held.t = keyDown[static_cast<std::size_t>('t')] || keyDown[static_cast<std::size_t>('T')];
  // digit[i] stands for the character '1' + i, so digit[0] is '1' and digit[3] is '4'.
  for (int i = 0; i < 4; ++i) held.digit[i] = keyDown[static_cast<std::size_t>('1' + i)];
  return held;
}
