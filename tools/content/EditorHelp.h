/*
 * Supplies the text of the help picture as plain data, built afresh on each call. Sections hold a
 * title, a column and lines; a line pairs the key text with a short action and the commands it
 * covers. The key texts are written by hand and not derived from the key map, so a changed key
 * binding has to be changed here too.
 */
#pragma once

// What the editor's help picture lists: every key of the editor's key map,
// the mouse and the cube type dialog, in sections for two columns. Each
// line names the key map commands it explains, so a check can tell when a
// command is missing from the picture.

#include <vector>

#include "editor/EditorKeyMap.h"

namespace content {

// Both texts are bare pointers and are not owned; the string literals used below live as long as
// the program.
struct EditorHelpLine {
  const char* keys;
  const char* action;
  // Empty for lines without a key map command, such as the mouse, the dialog answers and the A
  // key. One line may cover several commands, and a command may stand on several lines, as
  // MoveCursor does, so a check for completeness has to gather the commands of all lines and
  // ignore repeats.
  std::vector<EditorCommand> commands;
};

// The initialisers below fill these fields by position, so reordering them means reordering every
// entry.
struct EditorHelpSection {
  const char* title;
  int column;  // 0 left, 1 right
  std::vector<EditorHelpLine> lines;
};

inline std::vector<EditorHelpSection> editorHelpSections() {
  using C = EditorCommand;
  // Sections of the two columns are mixed in this list: two left ones, three right ones, then two
  // more left ones. Code that lays out a column has to select by `column` and cannot take a run of
  // neighbours.
  return {
      {"CURSOR AND CAMERA",
       0,
       {{"\u2190 \u2192 \u2191 \u2193", "move the cursor one cube", {C::MoveCursor}},
        {"PgUp  PgDn", "cursor up / down", {C::MoveCursor}},
        {"F2 + move", "move 16 cubes (half a region)", {C::MoveCursor}},
        {"I", "cursor back to (0, 0, 0)", {C::ResetCursor}},
        {"left drag", "turn the camera (snaps back)", {}},
        {"wheel", "camera nearer / farther", {}}}},
      {"BUILD",
       0,
       {{"Space", "mark a corner / fill the box", {C::MarkBox}},
        {"X", "place a script object", {C::PlaceObject}},
        {"Del", "delete the cube or object here", {C::DeleteAtCursor}},
        {"D", "delete the nearest in the region", {C::DeleteNearest}},
        {"F2 + D", "clear the cursor's region", {C::ClearRegion}},
        {"F2 + Del", "clear all regions", {C::ClearAllRegions}},
        {"Ctrl+Z", "undo the last edit", {C::Undo}},
        {"Ctrl+Y", "redo what was undone", {C::Redo}}}},
      {"CUBE AND OBJECT TYPES",
       1,
       {{"F3 + PgUp/Dn", "next / previous cube type", {C::NextCubeType, C::PreviousCubeType}},
        {"F3 + Q", "add a cube type (questions)", {C::AddCubeType}},
        {"F3 + M", "change the current cube type", {C::ModifyCubeType}},
        {"R", "select the last but one type", {C::SelectLastButOneCubeType}},
        {"F3 + R", "remove the last cube type", {C::RemoveLastCubeType}},
        {"T + PgUp/Dn", "next / previous object type", {C::NextScriptObjectType, C::PreviousScriptObjectType}}}},
      {"WORLD",
       1,
       {{"G", "ground for the cursor's region", {C::GenerateRegion}},
        {"1\u20134 + G", "hillside 1 to 4 (hold the digit)", {C::GenerateRegion}},
        {"F2 + G", "height map landscape", {C::GenerateHeightmap}},
        {"H", "shadows of the cursor's region", {C::ShadowsRegion}},
        {"F2 + H", "shadows of all regions", {C::ShadowsAll}},
        {"S  /  L", "save / load world.dat", {C::SaveWorld, C::LoadWorld}},
        {"A", "leave or enter the editor", {}}}},
      {"COPY, REPLACE AND PREFABS",
       1,
       {{"Ctrl+C / X", "copy / cut the box (or cell)", {C::Copy, C::Cut}},
        {"Ctrl+V", "paste at the cursor (replaces)", {C::Paste}},
        {"F2 + Ctrl+V", "paste again, one box ahead", {C::PasteAlongView}},
        {"Ctrl+R", "replace any type (asks which)", {C::ReplaceCubeType}},
        {"Ctrl+T", "turn the clipboard 90\u00b0", {C::TurnClipboard}},
        {"Ctrl+F / G", "mirror the clipboard on x / z", {C::MirrorClipboardX, C::MirrorClipboardZ}},
        {"Ctrl+P / O", "save / load a prefab (asks)", {C::SavePrefab, C::LoadPrefab}}}},
      {"POINTER ON THE 3D VIEW",
       0,
       {{"click", "cursor before the face clicked", {}},
        {"Shift + click", "cursor onto the cube clicked", {}},
        {"click Spc \u00d7 2", "a box from cell to cell", {}}}},
      {"QUESTIONS OF A NEW TYPE",
       0,
       {{"Enter", "next name (the text stays)", {}}, {"Y  /  N", "answer yes / no", {}}, {"Esc", "cancel", {}}}},
  };
}

}  // namespace content
