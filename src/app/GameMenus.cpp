/*
 * Maps a click position to a menu item by testing it against fixed rectangles, and supplies what
 * two kinds of options item need next: the screen size of a full-screen mode and the next view
 * distance. The functions keep no state between calls. Positions outside the rectangles, or
 * exactly on an edge, give None.
 */
#include "app/GameMenus.h"

namespace {

bool between(int value, int low, int high) { return low < value && value < high; }

constexpr float VIEW_DISTANCE_BASE = 400.f;
constexpr float VIEW_DISTANCE_FACTOR = 1.2f;

}  // namespace

MainMenuItem mainMenuItemAt(int x, int y) {
  if (!between(x, 50, 150)) return MainMenuItem::None;
  if (between(y, 150, 215)) return MainMenuItem::Resume;
  if (between(y, 250, 315)) return MainMenuItem::Options;
  if (between(y, 350, 415)) return MainMenuItem::Quit;
  return MainMenuItem::None;
}

OptionsMenuItem optionsMenuItemAt(int x, int y) {
  if (between(x, 200, 270) && between(y, 10, 50)) return OptionsMenuItem::Back;
  if (!between(x, 50, 450)) return OptionsMenuItem::None;
  // The test above leaves x from 51 to 449, so the column is 0 to 3 and fits the four-entry rows:
  // 149 gives 0, 150 gives 1, 449 gives 3. At x = 450 it would be 4, past the end.
  const int column = (x - 50) / 100;
  static const OptionsMenuItem displayRow1[4] = {
      OptionsMenuItem::Windowed800x600, OptionsMenuItem::ToolkitFullscreen,
      OptionsMenuItem::Fullscreen640x480, OptionsMenuItem::Fullscreen800x600};
  static const OptionsMenuItem displayRow2[4] = {
      OptionsMenuItem::Fullscreen1024x768, OptionsMenuItem::Fullscreen1280x1024,
      OptionsMenuItem::Fullscreen1280x800, OptionsMenuItem::Fullscreen1920x1200};
  if (between(y, 150, 200)) return displayRow1[column];
  if (between(y, 200, 250)) return displayRow2[column];
  // x below 250 leaves columns 0 and 1 only, so anything that is not column 0 is the right-hand
  // choice.
  if (between(y, 350, 400) && x < 250)
    return column == 0 ? OptionsMenuItem::ViewDistanceDown : OptionsMenuItem::ViewDistanceUp;
  if (between(y, 450, 500) && x < 250)
    return column == 0 ? OptionsMenuItem::ShadowsOff : OptionsMenuItem::ShadowsOn;
  if (between(x, 350, 450)) {
    if (between(y, 350, 400)) return OptionsMenuItem::MouseYNormal;
    if (between(y, 400, 450)) return OptionsMenuItem::MouseYReversed;
  }
  return OptionsMenuItem::None;
}

bool fullscreenModeOf(OptionsMenuItem item, int& width, int& height) {
  struct Mode {
    OptionsMenuItem item;
    int width;
    int height;
  };
  static const Mode modes[] = {
      {OptionsMenuItem::Fullscreen640x480, 640, 480},   {OptionsMenuItem::Fullscreen800x600, 800, 600},
      {OptionsMenuItem::Fullscreen1024x768, 1024, 768}, {OptionsMenuItem::Fullscreen1280x1024, 1280, 1024},
      {OptionsMenuItem::Fullscreen1280x800, 1280, 800}, {OptionsMenuItem::Fullscreen1920x1200, 1920, 1200},
  };
  for (const Mode& mode : modes) {
    // For an item without a mode the loop runs out, and width and height keep the caller's values.
    if (mode.item != item) continue;
    width = mode.width;
    height = mode.height;
    return true;
  }
  return false;
}

float viewDistanceDown(float d) {
  float t = d - VIEW_DISTANCE_BASE;
  // Distances up to 410 come back unchanged, and so does NaN, because the comparison is negated.
  // Otherwise the part above 400 is divided: 520 has 120 above, which becomes 100, giving 500.
  if (!(t > 10.f)) return d;
  float shrunk = t / VIEW_DISTANCE_FACTOR;
  return VIEW_DISTANCE_BASE + shrunk;
}

float viewDistanceUp(float d) {
  float t = d - VIEW_DISTANCE_BASE;
  float grown = t * VIEW_DISTANCE_FACTOR;
  return VIEW_DISTANCE_BASE + grown;
}
