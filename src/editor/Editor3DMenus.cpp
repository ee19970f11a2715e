// The editor's floating menus: opening them and what their entries do.
#include "editor/Editor3D.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "editor/EditorMenu.h"
#include "generation/Editor3DWorldGeneration.h"
#include "text/Font.h"
#include "world/CubeType.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <algorithm>

namespace {

const char* const HELP_PICTURE = "menus/editor_box.png";

}  // namespace

EditorMenu& Editor3D::openMainMenu() { return openMenu(nullptr, menu_title::MAIN); }

EditorMenu& Editor3D::openMenu(const EditorMenu* parent, const std::string& title) {
  openMenus.push_back(std::make_unique<EditorMenu>(parent, title));
  EditorMenu& menu = *openMenus.back();
  fillMenu(menu);
  keepInsideWindow(menu);
  // A new menu opens where all of it can be seen.
  menu.keepInside(windowSize);
  return menu;
}

void Editor3D::keepInsideWindow(EditorMenu& menu) {
  // The layout the drawing will give it, so that the close box is where it
  // shows.
  if (font != nullptr) menu.updateWidth(font->getMetrics(), windowSize);
  menu.keepTitleBarInside(windowSize);
}

// The title alone decides the contents. Setting menus are tried first, with entries made from the
// current settings; an empty result means the title is not one of those, and the fixed entries are
// used.
void Editor3D::fillMenu(EditorMenu& menu) {
  const std::string& title = menu.title;
  if (title == menu_title::HELP) {
    menu.setPicture(HELP_PICTURE);
    return;
  }
  if (title == menu_title::SELECT_CUBE_TYPE) {
    CubeTypeManager& types = indexedWorld->getCubeTypeManager();
    // The list is a snapshot: types added or removed later do not change a menu already open.
    for (int i = 0; i < types.getNbCubeType(); ++i)
      menu.addIconEntry("cube_textures/" + types.peekCubeType(i).textureNames[0], intToString(i + 1));
    return;
  }
  std::vector<std::string> entries = settingMenuEntries(title, generationSettings());
  if (entries.empty()) entries = menuEntries(title);
  for (const std::string& entry : entries) menu.addEntry(entry);
}

// Finds the menu by address, since two open menus may share a title. Erasing destroys it, so the
// caller's reference is dead afterwards. A menu that is not open fails the check.
void Editor3D::closeMenu(const EditorMenu& menu) {
  auto found = std::find_if(openMenus.begin(), openMenus.end(),
                            [&](const std::unique_ptr<EditorMenu>& open) { return open.get() == &menu; });
  CHECK(found != openMenus.end());
  openMenus.erase(found);
}

void Editor3D::openSubmenu(EditorMenu& parent, const MenuChoice& choice, const std::string& title) {
  if (choice.placement == SubmenuPlacement::AtHome) {
    openMenu(nullptr, title);
    return;
  }
  // The submenu is built from its parent, so the parent may be closed only after this.
  openMenu(&parent, title);
  closeMenu(parent);
}

void Editor3D::runMenuEntry(EditorMenu& menu, int entry, int nbObjectTypes) {
  CHECK(entry >= 0 && entry < static_cast<int>(menu.entries.size()));
  const MenuChoice choice = menuChoice(menu.title, entry);
  if (choice.action.command == EditorCommand::OpenSubmenu) {
    // The entry's text is the submenu's title.
    openSubmenu(menu, choice, menuEntries(menu.title)[static_cast<size_t>(entry)]);
    return;
  }
  // An entry that closes its menu does not replace it.
  CHECK(!choice.closesMenu || !choice.action.reportMissingHeightmap);
  runCommand(choice.action, nbObjectTypes, &menu);
  if (choice.closesMenu) closeMenu(menu);
}
