/*
 * Lays out, draws and hit-tests the floating menus. Entries and pictures are added first, then
 * updateWidth settles rows, columns, width and text size. Drawing, entryCorner, covers and
 * handleEvent all work from that one layout, so it has to be renewed when the entries or the
 * window change. handleEvent moves the menu itself during a drag, but for a chosen entry or the
 * close box it only returns a code for the caller to act on. A menu holds its sprites until it is
 * destroyed.
 */
#include "editor/EditorMenu.h"

#include "core/Color.h"
#include "gl/GLManager.h"
#include "gl/Image.h"
#include "gl/Scene2D.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"
#include "text/Font.h"
#include "text/FontMetrics.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int SUBMENU_OFFSET = 50;
constexpr int TEXT_MARGIN = 20;

// Both ends are excluded. In a menu at y = 50 the title bar reacts from 51 to 79 and the entries
// from 81 on, while 80 belongs to neither.
bool strictlyBetween(int v, int low, int high) { return v > low && v < high; }

// A span of `size` starting at `start` moved to lie inside [0, room), or,
// when it is longer than the room, to cover all of it: then either end can
// still be dragged into view.
int keptInside(int start, int size, int room) {
  // A span of 200 in a room of 800 has slack 600 and may start from 0 to 600. A span of 1000 has
  // slack -200 and may start from -200 to 0.
  const int slack = room - size;
  return std::clamp(start, std::min(0, slack), std::max(0, slack));
}

}  // namespace

// Only the parent's position is read and no pointer to it is kept, so the parent may be destroyed
// first.
EditorMenu::EditorMenu(const EditorMenu* parent, std::string title_) : title(std::move(title_)) {
  if (parent != nullptr) {
    x = parent->x + SUBMENU_OFFSET;
    y = parent->y + SUBMENU_OFFSET;
  }
}

// The menu gives back each sprite it created. Copying is deleted in the class because a copy would
// release the same sprites again.
EditorMenu::~EditorMenu() {
  if (picture != nullptr) SpriteManager::releaseSprite(picture);
  for (auto& icon : entryIcons) SpriteManager::releaseSprite(icon.second);
}

void EditorMenu::addEntry(const std::string& text) {
  entries.push_back(text);
  // Keeps height() right for a single column before the next updateWidth. With several columns,
  // rows stays as it was laid out.
  if (columns == 1) rows = static_cast<int>(entries.size());
}

void EditorMenu::addIconEntry(const std::string& pictureFile, const std::string& text) {
  Sprite* icon = SpriteManager::createSprite(pictureFile, 1);
  const Int2 size(icon->getImages()[0]->getWidth(), icon->getImages()[0]->getHeight());
  // Width and height are scaled separately, so the icon is always square: a picture of 60 x 120
  // gets the factors 0.5 and 0.25.
  icon->setScale(static_cast<float>(ICON_SIZE) / static_cast<float>(size.x()),
                 static_cast<float>(ICON_SIZE) / static_cast<float>(size.y()));
  // The number of entries before the new one is added is the new one's index, so this must come
  // before addEntry.
  entryIcons[static_cast<int>(entries.size())] = icon;
  addEntry(text);
}

void EditorMenu::setPicture(const std::string& pictureFile) {
  if (picture != nullptr) SpriteManager::releaseSprite(picture);
  picture = SpriteManager::createSprite(pictureFile, 1);
}

int EditorMenu::handleEvent(const MouseEvent& event) {
  switch (event.state) {
    // The release of any button, wherever the pointer is, ends both the highlight and the drag.
    case MOUSE_RELEASED:
      selectedEntry = -1;
      isDragged = false;
      return NOTHING;
    case MOUSE_DRAGGED:
      // Only a press on this menu's title bar sets isDragged, so other menus ignore the movement.
      // The offset from that press keeps the same spot of the bar under the pointer.
      if (!isDragged) return NOTHING;
      x = event.x - dragOffset.x();
      y = event.y - dragOffset.y();
      return DRAGGED;
    case MOUSE_PRESSED: break;
    default: return NOTHING;
  }
  if (event.button != 0 && event.button != 2) return NOTHING;
  const bool inWidth = strictlyBetween(event.x, x, x + width);
  // There is no return here because the close box lies inside the title bar and is tested next.
  if (inWidth && strictlyBetween(event.y, y, y + TITLE_HEIGHT)) {
    dragOffset = Int2(event.x - x, event.y - y);
    isDragged = true;
  }
  if (strictlyBetween(event.x, x + width - CLOSE_BOX_SIZE, x + width) &&
      strictlyBetween(event.y, y, y + CLOSE_BOX_SIZE))
    return CLOSED;
  if (inWidth && strictlyBetween(event.y, y + TITLE_HEIGHT, y + height())) {
    // columnWidth() rounds down, so a few pixels may be left over at the right edge. With width
    // 500 and 3 columns it is 166, and an offset of 499 would give column 3; the minimum makes it
    // 2.
    const int column = std::min((event.x - x) / columnWidth(), columns - 1);
    // Entries run down a column before the next one starts. With 10 rows, a press in column 1 at
    // 135 pixels below the menu's top gives row (135 - 30) / 50 = 2 and entry 12. The last column
    // may be partly empty, hence the check that follows.
    const int entry = column * rows + (event.y - y - TITLE_HEIGHT) / ENTRY_HEIGHT;
    if (entry >= static_cast<int>(entries.size())) return NOTHING;
    selectedEntry = entry;
    return selectedEntry;
  }
  return NOTHING;
}

// The low edges count and the high ones do not, unlike the strict bounds of handleEvent: a point
// on the left border is on the menu although a press there does nothing.
bool EditorMenu::covers(Int2 point) const {
  const auto within = [&](Int2 low, Int2 size) {
    return point.x() >= low.x() && point.x() < low.x() + size.x() && point.y() >= low.y() &&
           point.y() < low.y() + size.y();
  };
  if (within(Int2(x, y), Int2(width, height()))) return true;
  return picture != nullptr && within(Int2(x, y + height()), picture->getDisplayedSize());
}

void EditorMenu::keepTitleBarInside(Int2 windowSize) {
  // Nothing is known of a window of size zero.
  if (windowSize.x() <= 0 || windowSize.y() <= 0) return;
  x = keptInside(x, width, windowSize.x());
  y = keptInside(y, TITLE_HEIGHT, windowSize.y());
}

void EditorMenu::keepInside(Int2 windowSize) {
  if (windowSize.x() <= 0 || windowSize.y() <= 0) return;
  // Each axis is handled by itself, and one on which the menu does not fit is left to
  // keepTitleBarInside. Where the menu fits, that last call changes nothing.
  if (width <= windowSize.x()) x = std::clamp(x, 0, windowSize.x() - width);
  if (height() <= windowSize.y()) y = std::clamp(y, 0, windowSize.y() - height());
  keepTitleBarInside(windowSize);
}

// The inverse of the division in handleEvent: with 10 rows, entry 12 is in column 1, row 2. It
// divides by rows, which addEntry and updateWidth make at least 1 once there is an entry.
Int2 EditorMenu::entryCorner(int entry) const {
  return Int2(x + entry / rows * columnWidth(), y + TITLE_HEIGHT + ENTRY_HEIGHT * (entry % rows));
}

int topmostMenuAt(const std::vector<std::unique_ptr<EditorMenu>>& menus, Int2 point) {
  // The index is a signed int because the loop ends by going below 0.
  for (int i = static_cast<int>(menus.size()) - 1; i >= 0; --i)
    if (menus[static_cast<size_t>(i)]->covers(point)) return i;
  return -1;
}

void EditorMenu::updateWidth(const FontMetrics& metrics, Int2 windowSize) {
  const int count = static_cast<int>(entries.size());
  const int titleWidth = metrics.getTextWidth(-1, title, 1.f) + TEXT_MARGIN;
  int widest = 0;
  for (const std::string& entry : entries) widest = std::max(widest, metrics.getTextWidth(-1, entry, 1.f));
  // As many rows as the window has room for; every entry in one column
  // when it has room for all, or when nothing is known of it.
  const int roomRows = (windowSize.y() - TITLE_HEIGHT) / ENTRY_HEIGHT;
  // A window 600 high has room for (600 - 30) / 50 = 11 rows, so 25 entries need (25 + 10) / 11 =
  // 3 columns. At least one row is kept however low the window is, as the next line divides by it.
  rows = windowSize.y() > 0 && count > roomRows ? std::max(roomRows, 1) : count;
  columns = rows > 0 ? (count + rows - 1) / rows : 1;
  if (columns <= 1) {
    columns = 1;
    width = std::max(titleWidth, widest) + TEXT_MARGIN;
  } else {
    // Each column has the margins of a menu of its own, and room for icons.
    const int iconRoom = entryIcons.empty() ? 0 : ICON_SIZE + TEXT_MARGIN;
    width = std::max(titleWidth + TEXT_MARGIN, columns * (widest + iconRoom + 2 * TEXT_MARGIN));
  }
  textScale = 1.f;
  // The scale must be computed while width still holds the full-size value. A menu of 1020 in a
  // window of 820 gets 780 / 1000 = 0.78.
  if (windowSize.x() > 0 && width > windowSize.x()) {
    // The texts keep their margins inside the narrower menu.
    textScale = static_cast<float>(windowSize.x() - 2 * TEXT_MARGIN) / static_cast<float>(width - TEXT_MARGIN);
    width = windowSize.x();
  }
}

void EditorMenu::draw(Font& font) {
  // With blending on, this is about half opaque, and the entry boxes look darker because they lie
  // over the menu's box in the same shade.
  const Color4 shade{0, 0, 0, 128};
  glColor4ub(shade.r, shade.g, shade.b, shade.a);
  Scene2D::drawRect(Int2(x, y), Int2(x + width, y + height()), true);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    // The box of the pressed entry moves 5 pixels to the right while its text stays. The boxes are
    // 40 high in rows of 50, but a press in the gap still counts for the row above it.
    const int shift = i == selectedEntry ? 5 : 0;
    const Int2 corner = entryCorner(i);
    Scene2D::drawRect(Int2(corner.x() + 10 + shift, corner.y()),
                      Int2(corner.x() + columnWidth() - 10 + shift, corner.y() + 40), true);
  }
  glColor4ub(255, 255, 255, 255);
  glBegin(GL_LINES);
  glVertex2i(x + width - CLOSE_BOX_SIZE, y);
  glVertex2i(x + width, y + CLOSE_BOX_SIZE);
  glVertex2i(x + width, y);
  glVertex2i(x + width - CLOSE_BOX_SIZE, y + CLOSE_BOX_SIZE);
  glEnd();
  // The texts, icons and picture below are textured, so this comes after the plain boxes and
  // lines.
  glEnable(GL_TEXTURE_2D);

  const Float2 scale(textScale, textScale);
  font.drawText(scale, title.c_str(), x + 5, y + 5);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const Int2 corner = entryCorner(i);
    font.drawText(scale, entries[static_cast<size_t>(i)].c_str(), corner.x() + 15, corner.y() + 5);
  }
  for (auto& icon : entryIcons) {
    const std::string& text = entries[static_cast<size_t>(icon.first)];
    const Int2 corner = entryCorner(icon.first);
    // The place is worked out at each draw, since it depends on the menu's position and on the
    // text's width at the current scale.
    icon.second->setPosition(corner.x() + font.getTextWidth(-1, text, textScale) + 15, corner.y() + 5);
    icon.second->draw();
  }
  if (picture != nullptr) {
    picture->setPosition(x, y + height());
    picture->draw();
  }
}
