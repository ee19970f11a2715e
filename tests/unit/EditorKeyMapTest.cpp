/*
 * Checks which editor command a pressed key gives together with the keys held down, and that the
 * help text covers the commands. A table row goes through held(), which turns its words into
 * EditorHeldKeys, and then through editorKeyCommand, whose command and value are compared with the
 * row. The second test gathers the commands named by the help lines and looks for gaps in the enum
 * range.
 */
#include "../../tools/content/EditorHelp.h"
#include "editor/EditorKeyMap.h"
#include "input/KeyboardManager.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

using C = EditorCommand;

// Held keys from words such as "F2 1": F2, F3, t or a digit 1 to 4.
EditorHeldKeys held(const std::string& words) {
  EditorHeldKeys h;
  std::istringstream in(words);
  std::string word;
  // Words are split at whitespace, so an empty string leaves the default EditorHeldKeys. A word
  // that matches none of the tests below is dropped without an error.
  while (in >> word) {
    if (word == "F2") h.f2 = true;
    if (word == "F3") h.f3 = true;
    if (word == "t") h.t = true;
    // The digit array counts from 0: the word 3 sets digit[2].
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '4') h.digit[word[0] - '1'] = true;
  }
  return h;
}

struct KeyRow {
  int key;
  const char* heldKeys;  // "F2", "F3", "t", "1".."4", combined
  C command;
  // Compared with EditorAction::value: the held digit for GenerateRegion, 0 in the other rows.
  int variant;
};

// Rows with several held keys fix the precedence: t wins over F3 for the page keys, F2 wins over a
// digit for g, and of the digits 3 and 2 the lower wins. Numbers below 32 are the ASCII codes of
// Ctrl with a letter, such as 26 for Ctrl+Z.
TEST(EditorKeyMap, KeyAndHeldKeysGiveTheCommand) {
  const KeyRow rows[] = {
      {'a', "", C::None, 0},
      {KEY_RIGHT, "", C::MoveCursor, 0},
      {KEY_UP, "F2", C::MoveCursor, 0},
      {KEY_PAGE_UP, "", C::MoveCursor, 0},
      {KEY_PAGE_DOWN, "F2", C::MoveCursor, 0},
      {KEY_PAGE_UP, "t", C::NextScriptObjectType, 0},
      {KEY_PAGE_DOWN, "t", C::PreviousScriptObjectType, 0},
      {KEY_PAGE_UP, "t F3", C::NextScriptObjectType, 0},
      {KEY_PAGE_UP, "F3", C::NextCubeType, 0},
      {KEY_PAGE_DOWN, "F3", C::PreviousCubeType, 0},
      {' ', "", C::MarkBox, 0},
      {'d', "F2", C::ClearRegion, 0},
      {'d', "", C::DeleteNearest, 0},
      {127, "F2", C::ClearAllRegions, 0},
      {127, "", C::DeleteAtCursor, 0},
      {'g', "F2", C::GenerateHeightmap, 0},
      {'g', "F2 1", C::GenerateHeightmap, 0},
      {'g', "1", C::GenerateRegion, 1},
      {'g', "2", C::GenerateRegion, 2},
      {'g', "3", C::GenerateRegion, 3},
      {'g', "4", C::GenerateRegion, 4},
      {'g', "3 2", C::GenerateRegion, 2},
      {'g', "", C::GenerateRegion, 0},
      {'h', "F2", C::ShadowsAll, 0},
      {'h', "", C::ShadowsRegion, 0},
      {'i', "", C::ResetCursor, 0},
      {'l', "", C::LoadWorld, 0},
      {'s', "F2", C::SaveWorld, 0},
      {'m', "F3", C::ModifyCubeType, 0},
      {'m', "", C::MoveCursor, 0},
      {'q', "F3", C::AddCubeType, 0},
      {'q', "", C::MoveCursor, 0},
      {'r', "", C::SelectLastButOneCubeType, 0},
      {'r', "F3", C::RemoveLastCubeType, 0},
      {'x', "", C::PlaceObject, 0},
      {26, "", C::Undo, 0},
      {25, "", C::Redo, 0},
      {3, "", C::Copy, 0},
      {3, "F2 F3", C::Copy, 0},
      {24, "", C::Cut, 0},
      {22, "", C::Paste, 0},
      {22, "F2", C::PasteAlongView, 0},
      {18, "", C::ReplaceCubeType, 0},
      {20, "", C::TurnClipboard, 0},
      {6, "", C::MirrorClipboardX, 0},
      {7, "F2", C::MirrorClipboardZ, 0},
      {16, "", C::SavePrefab, 0},
      {15, "", C::LoadPrefab, 0},
      // F7 and F8 have the low bytes of Ctrl+F and Ctrl+G.
      {KEY_F1 + 6, "", C::MoveCursor, 0},
      {KEY_F1 + 7, "", C::MoveCursor, 0},
      // F4 and F3 + F4: the low byte of Ctrl+C, but not its code.
      {KEY_F1 + 3, "", C::MoveCursor, 0},
      {KEY_F1 + 3, "F3", C::MoveCursor, 0},
      // Letters of either case alike.
      {'D', "F2", C::ClearRegion, 0},
      {'z', "", C::MoveCursor, 0},
      {'1', "", C::MoveCursor, 0},
  };
  for (const KeyRow& row : rows) {
    const EditorAction choice = editorKeyCommand(row.key, held(row.heldKeys));
    EXPECT_EQ(choice.command, row.command) << row.key << " with " << row.heldKeys;
    EXPECT_EQ(choice.value, row.variant) << row.key << " with " << row.heldKeys;
  }
}

TEST(EditorKeyMap, TheHelpPictureExplainsEveryCommand) {
  // A set, so a command may be explained on several lines and still counts once.
  std::set<C> explained;
  for (const content::EditorHelpSection& section : content::editorHelpSections())
    for (const content::EditorHelpLine& line : section.lines)
      explained.insert(line.commands.begin(), line.commands.end());
  // Relies on the enum order: a command declared between None and FIRST_MENU_ONLY_COMMAND needs a
  // help line, while those from FIRST_MENU_ONLY_COMMAND on are not checked here.
  for (int command = static_cast<int>(C::None) + 1; command < static_cast<int>(FIRST_MENU_ONLY_COMMAND); ++command)
    EXPECT_EQ(explained.count(static_cast<C>(command)), 1u) << command;
}

}  // namespace
