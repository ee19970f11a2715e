#pragma once

// Click areas of the built-in menus, in window pixels; every bound is
// exclusive. The menu pictures are drawn to match them.

enum class MainMenuItem { None, Resume, Options, Quit };

enum class OptionsMenuItem {
  None,
  Back,
  Windowed800x600,
  ToolkitFullscreen,
  Fullscreen640x480,
  Fullscreen800x600,
  Fullscreen1024x768,
  Fullscreen1280x1024,
  Fullscreen1280x800,
  Fullscreen1920x1200,
  ViewDistanceDown,
  ViewDistanceUp,
  ShadowsOff,
  ShadowsOn,
  MouseYNormal,
  MouseYReversed,
};

MainMenuItem mainMenuItemAt(int x, int y);
OptionsMenuItem optionsMenuItemAt(int x, int y);

// Full-screen mode size of an options item; false for other items.
bool fullscreenModeOf(OptionsMenuItem item, int& width, int& height);

// View distance steps of the options menu, in single precision.
float viewDistanceDown(float distance);
float viewDistanceUp(float distance);
