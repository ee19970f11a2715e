#pragma once

#include "editor/EditorCommand.h"

#include <string>
#include <vector>

struct GenerationSettings;

// The editor's menu tree as data: which entries each menu shows and what
// a click on one does. Menus are known by their titles.

namespace menu_title {
extern const char* const MAIN;
extern const char* const HELP;
extern const char* const CUBE_TYPES;
extern const char* const SELECT_CUBE_TYPE;
extern const char* const SCRIPT_OBJECT_TYPES;
extern const char* const GENERATE;
extern const char* const RANDOM_CUBES;
extern const char* const HEIGHTMAP_ACCURACY;
extern const char* const HEIGHT_FACTOR;
extern const char* const MISSING_HEIGHTMAP;
extern const char* const DELETE;
extern const char* const SHADOWS;
extern const char* const SAVE_LOAD;
}  // namespace menu_title

// Where a submenu opens and what becomes of the menu it was opened from.
enum class SubmenuPlacement {
  // The parent's position + (50, 50); the parent closes.
  BelowReplacingParent,
  // At (100, 50); the parent stays.
  AtHome,
};

struct MenuChoice {
  // The command with its value and the menu entries' options.
  EditorAction action;
  SubmenuPlacement placement = SubmenuPlacement::BelowReplacingParent;
  // The menu closes once the action ran.
  bool closesMenu = false;
};

// The entry texts of a menu with fixed content, in order; empty for the
// menus filled from the world ("Select a cube type") and for "Help".
std::vector<std::string> menuEntries(const std::string& title);

// The entries of a generation settings menu, " <= " after the current one.
std::vector<std::string> settingMenuEntries(const std::string& title, const GenerationSettings& settings);

// What entry `entry` of the menu does; the command None for a title or
// entry without an action.
MenuChoice menuChoice(const std::string& title, int entry);

// Text appended to the entry of the setting in force.
extern const char* const CURRENT_SETTING_MARK;
