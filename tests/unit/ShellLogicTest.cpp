/*
 * Checks decisions of the program's shell: frame pacing, key codes, switch parsing, menu hit
 * tests, view distance steps and the frame rate text. Most cases hand literal values to free
 * functions and compare the results exactly. The keyboard cases feed events to a KeyboardManager
 * of their own and read its flags and lists, so the order of calls matters there.
 */
#include "app/GameApp.h"
#include "app/GameMenus.h"
#include "gl/FrameTestHooks.h"
#include "gl/GLManager.h"
#include "input/KeyboardManager.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

TEST(FramePacing, SleepAndPeriod) {
  // The figures fit a budget of 10000 microseconds: 3000 spent leaves 7 ms to sleep, 9500 leaves
  // half a millisecond, rounded up to 1, and an overrun gives 0, not a negative sleep.
  EXPECT_EQ(pacingSleepMilliseconds(3000, 0), 7);
  EXPECT_EQ(pacingSleepMilliseconds(9500, 0), 1);
  EXPECT_EQ(pacingSleepMilliseconds(10000, 0), 0);
  EXPECT_EQ(pacingSleepMilliseconds(25000, 0), 0);
  // One second is cut to the cap of 200000, but nothing limits the result from below: 0 minus 5
  // stays -5.
  EXPECT_EQ(cappedFramePeriod(1000000, 0), 200000);
  EXPECT_EQ(cappedFramePeriod(15000, 5000), 10000);
  EXPECT_EQ(cappedFramePeriod(0, 5), -5);
}

TEST(Keyboard, SpecialKeyTable) {
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_F1), 256);
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_F12), 267);
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_RIGHT), 28);
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_LEFT), 29);
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_UP), 30);
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_DOWN), 31);
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_PAGE_UP), 33);
  EXPECT_EQ(mapSpecialKey(GLUT_KEY_PAGE_DOWN), 34);
  for (int ignored : {GLUT_KEY_HOME, GLUT_KEY_END, GLUT_KEY_INSERT, 112, 113, 114, 115, 116, 117})
    EXPECT_EQ(mapSpecialKey(ignored), KEY_UNMAPPED) << ignored;
}

TEST(Keyboard, PressesReleasesAndSharedCodes) {
  KeyboardManager keyboard;
  // Flags are indexed by the exact character code, so releasing 'A' (65) leaves 'a' (97) held.
  keyboard.onCharacterDown('a');
  keyboard.onCharacterUp('A');  // released with Shift held
  EXPECT_TRUE(keyboard.keyDown['a']);
  keyboard.onCharacterUp('a');
  EXPECT_FALSE(keyboard.keyDown['a']);

  // '!' and Page Up share code 33, hence one flag: a release of one clears the other.
  keyboard.onCharacterDown('!');
  EXPECT_TRUE(keyboard.keyDown[KEY_PAGE_UP]);
  keyboard.onSpecialUp(GLUT_KEY_PAGE_UP);
  EXPECT_FALSE(keyboard.keyDown['!']);

  keyboard.onSpecialDown(GLUT_KEY_HOME);
  keyboard.onSpecialDown(GLUT_KEY_F3);
  keyboard.onCharacterDown(0xE9);
  std::vector<int> expected = {'a', '!', 258, 0xE9};
  EXPECT_EQ(keyboard.keysPressed, expected);
  EXPECT_TRUE(keyboard.keyDown[258]);
  EXPECT_TRUE(keyboard.keyDown[0xE9]);
}

TEST(Keyboard, EachPressKeepsTheKeysHeldWhenItArrived) {
  KeyboardManager keyboard;
  keyboard.onSpecialDown(GLUT_KEY_F2);
  keyboard.onSpecialDown(GLUT_KEY_LEFT);
  keyboard.onSpecialUp(GLUT_KEY_LEFT);
  keyboard.onSpecialUp(GLUT_KEY_F2);
  keyboard.onSpecialDown(GLUT_KEY_LEFT);
  keyboard.onSpecialDown(GLUT_KEY_HOME);  // ignored: no press, no flags
  // The two lists run in parallel: entry i of keyDownAtPress holds the flags as they stood at
  // press i. F2 was released between the two Left presses, so entries 1 and 2 differ.
  ASSERT_EQ(keyboard.keysPressed, (std::vector<int>{KEY_F1 + 1, KEY_LEFT, KEY_LEFT}));
  ASSERT_EQ(keyboard.keyDownAtPress.size(), 3u);
  // The press itself counts as held.
  EXPECT_TRUE(keyboard.keyDownAtPress[0][KEY_F1 + 1]);
  EXPECT_TRUE(keyboard.keyDownAtPress[1][KEY_F1 + 1]);
  EXPECT_TRUE(keyboard.keyDownAtPress[1][KEY_LEFT]);
  EXPECT_FALSE(keyboard.keyDownAtPress[2][KEY_F1 + 1]);
  EXPECT_FALSE(keyboard.keyDown[KEY_F1 + 1]);
  keyboard.clearPressed();
  EXPECT_TRUE(keyboard.keysPressed.empty());
  EXPECT_TRUE(keyboard.keyDownAtPress.empty());
  EXPECT_TRUE(keyboard.keyDown[KEY_LEFT]);  // held flags outlive the pump
}

TEST(FrameTestHooks, SwitchValues) {
  // -1 stands for unset as well as for rejected text, which keeps both apart from a valid 0. The
  // limit itself is accepted, and a number too long for 64 bits must be refused, not wrapped.
  struct Case {
    const char* value;
    int64_t expected;
  } cases[] = {{nullptr, -1}, {"", -1}, {"0", 0}, {"200", 200}, {"10000", 10000}, {"10001", -1},
               {"-5", -1}, {"12a", -1}, {" 7", -1}, {"99999999999999999999999", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(FrameTestHooks::parseSwitch(c.value, 10000), c.expected) << (c.value ? c.value : "(unset)");
}

TEST(Menus, MainMenuBoundsAreExclusive) {
  // Hits at x 51 and 149 with misses at 50 and 150 fix the horizontal range to the pixel.
  EXPECT_EQ(mainMenuItemAt(100, 214), MainMenuItem::Resume);
  EXPECT_EQ(mainMenuItemAt(100, 215), MainMenuItem::None);
  EXPECT_EQ(mainMenuItemAt(100, 150), MainMenuItem::None);
  EXPECT_EQ(mainMenuItemAt(50, 180), MainMenuItem::None);
  EXPECT_EQ(mainMenuItemAt(149, 251), MainMenuItem::Options);
  EXPECT_EQ(mainMenuItemAt(51, 414), MainMenuItem::Quit);
  EXPECT_EQ(mainMenuItemAt(150, 400), MainMenuItem::None);
}

TEST(Menus, OptionsMenuTable) {
  struct Case {
    int x, y;
    OptionsMenuItem item;
  };
  const Case cases[] = {
      {201, 11, OptionsMenuItem::Back},
      {270, 30, OptionsMenuItem::None},
      {100, 175, OptionsMenuItem::Windowed800x600},
      {160, 175, OptionsMenuItem::ToolkitFullscreen},
      {260, 175, OptionsMenuItem::Fullscreen640x480},
      {360, 175, OptionsMenuItem::Fullscreen800x600},
      {60, 225, OptionsMenuItem::Fullscreen1024x768},
      {449, 225, OptionsMenuItem::Fullscreen1920x1200},
      {450, 225, OptionsMenuItem::None},
      {100, 200, OptionsMenuItem::None},
      {100, 375, OptionsMenuItem::ViewDistanceDown},
      {200, 375, OptionsMenuItem::ViewDistanceUp},
      {250, 375, OptionsMenuItem::None},
      {100, 475, OptionsMenuItem::ShadowsOff},
      {249, 475, OptionsMenuItem::ShadowsOn},
      {400, 375, OptionsMenuItem::MouseYNormal},
      {400, 425, OptionsMenuItem::MouseYReversed},
      {350, 425, OptionsMenuItem::None},
      {400, 475, OptionsMenuItem::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(optionsMenuItemAt(c.x, c.y), c.item) << c.x << "," << c.y;
  int w = 0, h = 0;
  EXPECT_TRUE(fullscreenModeOf(OptionsMenuItem::Fullscreen1920x1200, w, h));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1200);
  EXPECT_FALSE(fullscreenModeOf(OptionsMenuItem::Windowed800x600, w, h));
}

TEST(Menus, ViewDistanceStepsInSinglePrecision) {
  EXPECT_EQ(viewDistanceDown(410.f), 410.f);
  // The step scales the part above 400: 1100 / 1.2 + 400 is about 1316.67, and upwards 1100 * 1.2
  // + 400 = 1720. Dividing in float here lets the exact comparison hold.
  float t = 1100.f;
  float shrunk = t / 1.2f;
  EXPECT_EQ(viewDistanceDown(1500.f), 400.f + shrunk);
  EXPECT_EQ(viewDistanceUp(1500.f), 1720.f);
}

TEST(MainMenu, FrameRateText) {
  // 1000000 / 10000 = 100, and 1000000 / 30000 is printed with six significant digits.
  EXPECT_EQ(frameRateText(10000), "FPS: 100\n");
  EXPECT_EQ(frameRateText(30000), "FPS: 33.3333\n");
}

}  // namespace
