/*
 * Describes the editor's menus in one table and answers from it: which texts a menu shows, which
 * of them is the current setting, and what a clicked entry means. Everything is found by the
 * menu's title and the entry's position, so the texts and their actions come from the same row and
 * stay in step. Nothing here opens a menu or runs a command; the caller does that with the
 * MenuChoice it gets. The help and the list of cube types have titles but no rows, and menuChoice
 * treats the cube types apart.
 */
#include "editor/EditorMenuTree.h"

#include "generation/Editor3DWorldGeneration.h"

namespace menu_title {
// Except for MAIN and MISSING_HEIGHTMAP, which no entry opens, each title is also the text of the
// entry that opens its menu. Both use the same constant here, because OpenSubmenu finds the menu
// by that text.
const char* const MAIN = "Menu";
const char* const HELP = "Help";
const char* const CUBE_TYPES = "Cube aggregate types";
const char* const SELECT_CUBE_TYPE = "Select a cube type";
const char* const SCRIPT_OBJECT_TYPES = "Script object types";
const char* const GENERATE = "Generate landscapes";
const char* const RANDOM_CUBES = "Configure number of additional random cubes";
const char* const HEIGHTMAP_ACCURACY = "Configure heightmap accuracy";
const char* const HEIGHT_FACTOR = "Configure heightmap height factor";
const char* const MISSING_HEIGHTMAP = "Missing heightmap file!";
const char* const DELETE = "Delete cubes and objects";
const char* const SHADOWS = "Shadows calculation";
const char* const SAVE_LOAD = "Save and load";
}  // namespace menu_title

// Added to the shown text only. Choices are made by position, so the mark does not disturb them.
const char* const CURRENT_SETTING_MARK = " <= ";

namespace {

using A = EditorCommand;
constexpr SubmenuPlacement BELOW = SubmenuPlacement::BelowReplacingParent;
constexpr SubmenuPlacement HOME = SubmenuPlacement::AtHome;

// The placement matters for entries that open a submenu; act and set fill in BELOW without needing
// it.
struct EntryRow {
  const char* text;
  EditorAction action;
  SubmenuPlacement placement;
  bool closesMenu;
};

// compactTable is set for every entry but concerns only the commands that delete or clear.
// selectLastButOne stays false, which is how the menu's RemoveLastCubeType differs from the key's.
EditorAction command(EditorCommand c, int value) {
  EditorAction action;
  action.command = c;
  action.value = value;
  // Where a key and its entry differ, the entry's way.
  action.compactTable = true;
  action.reportMissingHeightmap = c == EditorCommand::GenerateHeightmap;
  return action;
}

struct MenuRow {
  const char* const* title;
  std::vector<EntryRow> entries;
};

// The action carries no target: the entry's text names the menu to open, so it must be one of the
// titles.
EntryRow open(const char* text, SubmenuPlacement placement = BELOW) {
  return {text, command(A::OpenSubmenu, 0), placement, false};
}
// Leaves the menu open, so that the same action can be chosen again.
EntryRow act(const char* text, EditorCommand c, int value = 0) { return {text, command(c, value), BELOW, false}; }
// Closes the menu after the choice, as suits picking one setting or confirming a message.
EntryRow set(const char* text, EditorCommand c, int value) { return {text, command(c, value), BELOW, true}; }

// The table is built at the first call and lives until the program ends, so the row pointers that
// findMenu returns stay valid.
const std::vector<MenuRow>& menuTable() {
  using namespace menu_title;
  // The order of the entries is their index on screen and in menuChoice. The value is what the
  // command expects, not always the number in the text: clearing 8x8x8 regions carries 4, half the
  // edge, while the 8x8 height map carries 8.
  static const std::vector<MenuRow> table = {
      {&MAIN,
       {open(HELP), open(CUBE_TYPES), open(SCRIPT_OBJECT_TYPES), open(GENERATE), open(DELETE), open(SHADOWS),
        open(SAVE_LOAD)}},
      {&CUBE_TYPES,
       {open(SELECT_CUBE_TYPE), act("Previous cube type [F3+PgUp]", A::PreviousCubeType),
        act("Next cube type [F3+PgDown]", A::NextCubeType), act("Remove last cube type [F3+r]", A::RemoveLastCubeType),
        act("Modify current cube type [F3+m]", A::ModifyCubeType), act("Add a new cube type [F3+q]", A::AddCubeType)}},
      {&SCRIPT_OBJECT_TYPES,
       {act("Previous script object type [t+PgUp]", A::PreviousScriptObjectType),
        act("Next script object type [t+PgDown]", A::NextScriptObjectType)}},
      {&GENERATE,
       {open(RANDOM_CUBES, HOME), open(HEIGHTMAP_ACCURACY, HOME), open(HEIGHT_FACTOR, HOME),
        act("Generate one region (32x32 cubes) [g]", A::GenerateRegion, 0),
        act("Generate one region hillside 1 [Shift+1+g]", A::GenerateRegion, 1),
        act("Generate one region hillside 2 [Shift+2+g]", A::GenerateRegion, 2),
        act("Generate one region hillside 3 [Shift+3+g]", A::GenerateRegion, 3),
        act("Generate one region hillside 4 [Shift+4+g]", A::GenerateRegion, 4),
        act("Generate 8x8 regions, using 'world_heightmap.png' (256x256 cubes, ~400 meters) [F2+g]",
            A::GenerateHeightmap, 8),
        act("Generate 32x32 regions, using 'world_heightmap.png' (1024x1024 cubes, almost 2 km)", A::GenerateHeightmap,
            32)}},
      {&RANDOM_CUBES,
       {set("None", A::SetAdditionalRandomCubes, 0), set("From 0 to 20", A::SetAdditionalRandomCubes, 20),
        set("From 0 to 50", A::SetAdditionalRandomCubes, 50), set("From 0 to 100", A::SetAdditionalRandomCubes, 100),
        set("From 0 to 250", A::SetAdditionalRandomCubes, 250), set("From 0 to 600", A::SetAdditionalRandomCubes, 600),
        set("From 0 to 1000", A::SetAdditionalRandomCubes, 1000)}},
      {&HEIGHTMAP_ACCURACY,
       {set("Subdivision 1 cube: very accurate", A::SetHeightmapSubdivision, 1),
        set("Subdivision 2 cubes", A::SetHeightmapSubdivision, 2),
        set("Subdivision 4 cubes", A::SetHeightmapSubdivision, 4),
        set("Subdivision 8 cubes", A::SetHeightmapSubdivision, 8)}},
      {&HEIGHT_FACTOR,
       {set("x1 (small)", A::SetHeightFactor, 1), set("x2 (medium)", A::SetHeightFactor, 2),
        set("x4 (big)", A::SetHeightFactor, 4)}},
      {&MISSING_HEIGHTMAP, {set("Ok", A::CloseMenu, 0)}},
      {&DELETE,
       {act("Delete cube or object below cursor [del]", A::DeleteAtCursor),
        act("Delete the nearest cube or object in region [d]", A::DeleteNearest),
        act("Clear all cubes and objects in current region [F2+d]", A::ClearRegion),
        act("Clear all cubes and objects in 8x8x8 regions around cursor", A::ClearRegionsAround, 4),
        act("Clear all cubes and objects in 32x32x32 regions around cursor", A::ClearRegionsAround, 16),
        act("Clear all cubes and objects in all regions [F2+del]", A::ClearAllRegions)}},
      {&SHADOWS,
       {act("calculate shadows current region [h]", A::ShadowsRegion),
        act("calculate shadows all regions [F2+h]", A::ShadowsAll)}},
      {&SAVE_LOAD,
       {act("Save world into world.dat [s]", A::SaveWorld), act("Load world from world.dat [l]", A::LoadWorld)}},
  };
  return table;
}

// Compares the characters of the titles, not their addresses. The result is null for a title
// without a row, such as HELP, and the callers have to test for it.
const MenuRow* findMenu(const std::string& title) {
  for (const MenuRow& row : menuTable())
    if (title == *row.title) return &row;
  return nullptr;
}

// The setting each settings menu shows as current.
int currentSetting(const std::string& title, const GenerationSettings& settings) {
  // The -1 marks a title that has no setting. It cannot be 0, because 0 is the value of "None"
  // among the random cubes.
  if (title == menu_title::RANDOM_CUBES) return settings.additionalRandomCubes;
  if (title == menu_title::HEIGHTMAP_ACCURACY) return settings.heightmapSubdivision;
  if (title == menu_title::HEIGHT_FACTOR) return settings.heightFactor;
  return -1;
}

}  // namespace

std::vector<std::string> menuEntries(const std::string& title) {
  std::vector<std::string> texts;
  if (const MenuRow* row = findMenu(title))
    for (const EntryRow& entry : row->entries) texts.push_back(entry.text);
  return texts;
}

// The current entry is found by its value: with heightmapSubdivision 4 the third entry becomes
// "Subdivision 4 cubes <= ". A setting that equals no entry's value leaves the list without a
// mark.
std::vector<std::string> settingMenuEntries(const std::string& title, const GenerationSettings& settings) {
  std::vector<std::string> texts;
  const MenuRow* row = findMenu(title);
  const int current = currentSetting(title, settings);
  // A menu that has a row but no setting, such as MAIN, gives an empty list here too; its texts
  // come from menuEntries.
  if (row == nullptr || current < 0) return texts;
  for (const EntryRow& entry : row->entries)
    texts.push_back(std::string(entry.text) + (entry.action.value == current ? CURRENT_SETTING_MARK : ""));
  return texts;
}

MenuChoice menuChoice(const std::string& title, int entry) {
  MenuChoice choice;
  // This title has no row, so it must be handled before the lookup. Its entries stand for the cube
  // types in order, and the entry's index is passed on as the type's index.
  if (title == menu_title::SELECT_CUBE_TYPE) {
    if (entry >= 0) choice.action = command(EditorCommand::SelectCubeType, entry);
    return choice;
  }
  const MenuRow* row = findMenu(title);
  // The negative results of EditorMenu::handleEvent (NOTHING, DRAGGED, CLOSED) also end here and
  // give the default choice.
  if (row == nullptr || entry < 0 || entry >= static_cast<int>(row->entries.size())) return choice;
  const EntryRow& e = row->entries[static_cast<size_t>(entry)];
  choice.action = e.action;
  choice.placement = e.placement;
  choice.closesMenu = e.closesMenu;
  return choice;
}
