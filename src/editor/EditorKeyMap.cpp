#include "editor/EditorKeyMap.h"

#include "input/KeyboardManager.h"

#include <cctype>
#include <cstddef>

namespace {

EditorKeyChoice command(EditorCommand c, int variant = 0) { return EditorKeyChoice{c, variant}; }

// The landscape variant chosen by a held digit, tested from '1' to '4'.
int heldVariant(const EditorHeldKeys& held) {
  for (int i = 0; i < 4; ++i)
    if (held.digit[i]) return i + 1;
  return 0;
}

EditorKeyChoice pageKey(bool up, const EditorHeldKeys& held) {
  if (held.t) return command(up ? EditorCommand::NextScriptObjectType : EditorCommand::PreviousScriptObjectType);
  if (held.f3) return command(up ? EditorCommand::NextCubeType : EditorCommand::PreviousCubeType);
  return command(EditorCommand::MoveCursor);
}

}  // namespace

EditorKeyChoice editorKeyCommand(int keyCode, const EditorHeldKeys& held) {
  switch (keyCode) {
    case KEY_CTRL_Z: return command(EditorCommand::Undo);
    case KEY_CTRL_Y: return command(EditorCommand::Redo);
    case KEY_CTRL_C: return command(EditorCommand::Copy);
    case KEY_CTRL_X: return command(EditorCommand::Cut);
    case KEY_CTRL_V: return command(held.f2 ? EditorCommand::PasteAlongView : EditorCommand::Paste);
    case KEY_CTRL_R: return command(EditorCommand::ReplaceCubeType);
    default: break;
  }
  const unsigned char key = static_cast<unsigned char>(std::tolower(keyCode & 0xFF));
  switch (key) {
    case 'a': return command(EditorCommand::None);
    case KEY_PAGE_UP: return pageKey(true, held);
    case KEY_PAGE_DOWN: return pageKey(false, held);
    case ' ': return command(EditorCommand::MarkBox);
    case 'd': return command(held.f2 ? EditorCommand::ClearRegion : EditorCommand::DeleteNearest);
    case KEY_DELETE_CODE: return command(held.f2 ? EditorCommand::ClearAllRegions : EditorCommand::DeleteAtCursor);
    case 'g':
      if (held.f2) return command(EditorCommand::GenerateHeightmap);
      return command(EditorCommand::GenerateRegion, heldVariant(held));
    case 'h': return command(held.f2 ? EditorCommand::ShadowsAll : EditorCommand::ShadowsRegion);
    case 'i': return command(EditorCommand::ResetCursor);
    case 'l': return command(EditorCommand::LoadWorld);
    case 's': return command(EditorCommand::SaveWorld);
    case 'm': return command(held.f3 ? EditorCommand::ModifyCubeType : EditorCommand::MoveCursor);
    case 'q': return command(held.f3 ? EditorCommand::AddCubeType : EditorCommand::MoveCursor);
    case 'r': return command(held.f3 ? EditorCommand::RemoveLastCubeType : EditorCommand::SelectLastButOneCubeType);
    case 'x': return command(EditorCommand::PlaceObject);
    default: return command(EditorCommand::MoveCursor);
  }
}

EditorHeldKeys editorHeldKeys(const KeyFlags& keyDown) {
  constexpr int KEY_F2 = KEY_F1 + 1;
  constexpr int KEY_F3 = KEY_F1 + 2;
  EditorHeldKeys held;
  held.f2 = keyDown[KEY_F2];
  held.f3 = keyDown[KEY_F3];
  held.t = keyDown[static_cast<std::size_t>('t')] || keyDown[static_cast<std::size_t>('T')];
  for (int i = 0; i < 4; ++i) held.digit[i] = keyDown[static_cast<std::size_t>('1' + i)];
  return held;
}
