#pragma once

// What the editor can be told to do, by a key or by a menu entry: one
// command with its value and the options in which a key and its menu entry
// differ. Editor3D::runCommand runs it.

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
  // value: the regions per side, 8 or 32.
  GenerateHeightmap,
  // value: the landscape variant, 0 to 4.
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
  Copy,
  Cut,
  Paste,
  PasteAlongView,
  ReplaceCubeType,
  // The clipboard turned a quarter about the vertical axis, mirrored along
  // x or z; saved as a prefab or a prefab loaded into it.
  TurnClipboard,
  MirrorClipboardX,
  MirrorClipboardZ,
  SavePrefab,
  LoadPrefab,
  // From here on menu entries only: no key gives these.
  // Opens the menu titled as the entry.
  OpenSubmenu,
  // value: the cube type index.
  SelectCubeType,
  // value: the new setting.
  SetAdditionalRandomCubes,
  SetHeightmapSubdivision,
  SetHeightFactor,
  CloseMenu,
  // value: half the edge of the box of regions cleared around the cursor.
  ClearRegionsAround,
  // Not a command: the number of enumerators, for tables that cover them all.
  Count,
};

// The first command that only a menu entry gives.
constexpr EditorCommand FIRST_MENU_ONLY_COMMAND = EditorCommand::OpenSubmenu;

struct EditorAction {
  EditorCommand command = EditorCommand::None;
  // The command's value, as its enumerator says; 0 for the others.
  int value = 0;
  // MoveCursor and ResetCursor: the key that moves the cursor, and whether
  // it moves by half regions (F2 held).
  unsigned char key = 0;
  bool regionSteps = false;
  // Deleting and clearing shrink the table afterwards (the menu entries do,
  // the keys do not).
  bool compactTable = false;
  // RemoveLastCubeType selects the last but one type first (the key); else
  // the current type stays unless it was the removed one (the menu entry).
  bool selectLastButOne = false;
  // GenerateHeightmap without a height map opens the "Missing heightmap
  // file!" menu in place of the menu it ran from (the menu entry); the key
  // shows nothing.
  bool reportMissingHeightmap = false;
};
