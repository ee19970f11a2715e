#pragma once

#include "core/BasicVector.h"
#include "input/MouseEvent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Font;
class FontMetrics;
class Sprite;

// A floating menu of the editor: a title bar with a close box, then one
// 50-pixel row per entry, and an optional picture below. The title names
// the menu; the editor picks every action by it. A menu too tall for its
// window shows its entries in columns, and one too wide draws its texts
// smaller, so that every entry can be read and clicked inside the window.
class EditorMenu {
 public:
  // Results of handleEvent besides an entry index.
  static constexpr int NOTHING = -1;
  static constexpr int DRAGGED = -2;
  static constexpr int CLOSED = -100;

  static constexpr int TITLE_HEIGHT = 30;
  static constexpr int ENTRY_HEIGHT = 50;
  static constexpr int CLOSE_BOX_SIZE = 20;
  static constexpr int ICON_SIZE = 30;

  // At (100, 50), or 50 pixels right of and below the parent.
  EditorMenu(const EditorMenu* parent, std::string title);
  ~EditorMenu();
  EditorMenu(const EditorMenu&) = delete;
  EditorMenu& operator=(const EditorMenu&) = delete;

  void addEntry(const std::string& text);
  // The entry with a 30 x 30 picture after its text.
  void addIconEntry(const std::string& pictureFile, const std::string& text);
  // The picture shown under the menu.
  void setPicture(const std::string& pictureFile);

  // An entry index, or NOTHING, DRAGGED or CLOSED. Bounds are strict.
  int handleEvent(const MouseEvent& event);
  // Width for the texts as the font measures them, one column at full size;
  // given a window, the columns and the text size that fit the menu in it.
  void updateWidth(const FontMetrics& metrics, Int2 windowSize = Int2(0, 0));
  // Draws the menu as the last updateWidth laid it out.
  void draw(Font& font);

  int height() const { return ENTRY_HEIGHT * rows + TITLE_HEIGHT; }
  // Where entry i is drawn and clicked: its column's left edge and its top.
  Int2 entryCorner(int entry) const;
  // Whether the point lies on what the menu draws: its box and its picture.
  bool covers(Int2 point) const;
  // Moves the menu so that its title bar and close box lie inside a window
  // of that size; on an axis where the window is too small for them, the
  // title bar covers the window's whole extent instead.
  void keepTitleBarInside(Int2 windowSize);
  // Moves the menu so that all of it lies inside the window where it fits
  // (its title bar at least, as keepTitleBarInside does).
  void keepInside(Int2 windowSize);

  int x = 100;
  int y = 50;
  int width = 50;
  std::string title;
  std::vector<std::string> entries;
  int selectedEntry = -1;
  Int2 dragOffset;
  bool isDragged = false;
  Sprite* picture = nullptr;
  std::map<int, Sprite*> entryIcons;
  // The layout of updateWidth: entries per column (every entry in one
  // column unless the window is too short), columns, and the text size.
  int rows = 0;
  int columns = 1;
  float textScale = 1.f;

 private:
  int columnWidth() const { return width / columns; }
};

// The index of the menu drawn on top at the point (the last in list order
// that covers it), or -1 when no menu covers it.
int topmostMenuAt(const std::vector<std::unique_ptr<EditorMenu>>& menus, Int2 point);
