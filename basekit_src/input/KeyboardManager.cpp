/*
 * Keeps the held state of every key code and the list of presses since clearPressed. A press sets
 * its flag first and then stores its code with a copy of all flags, so the two lists match index
 * for index. A release just clears its flag, and special keys that map to KEY_UNMAPPED change
 * nothing.
 */
#include "input/KeyboardManager.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <iterator>

int mapSpecialKey(int toolkitKey) {
  // F keys map by offset: GLUT_KEY_F1 + 4 gives 256 + 4 = 260.
  if (toolkitKey >= GLUT_KEY_F1 && toolkitKey <= GLUT_KEY_F12) return KEY_F1 + (toolkitKey - GLUT_KEY_F1);
  switch (toolkitKey) {
    case GLUT_KEY_LEFT: return KEY_LEFT;
    case GLUT_KEY_UP: return KEY_UP;
    case GLUT_KEY_RIGHT: return KEY_RIGHT;
    case GLUT_KEY_DOWN: return KEY_DOWN;
    case GLUT_KEY_PAGE_UP: return KEY_PAGE_UP;
    case GLUT_KEY_PAGE_DOWN: return KEY_PAGE_DOWN;
    default: return KEY_UNMAPPED;
  }
}

KeyboardManager::KeyboardManager() {
  for (bool& down : keyDown) down = false;
}

void KeyboardManager::clearPressed() {
  keysPressed.clear();
  keyDownAtPress.clear();
}

void KeyboardManager::recordPress(int code) {
  keyDown[code] = true;
  keysPressed.push_back(code);
  KeyFlags held;
  std::copy(std::begin(keyDown), std::end(keyDown), held.begin());
  keyDownAtPress.push_back(held);
}

void KeyboardManager::onCharacterDown(unsigned char character) { recordPress(character); }

void KeyboardManager::onCharacterUp(unsigned char character) { keyDown[character] = false; }

void KeyboardManager::onSpecialDown(int toolkitKey) {
  int code = mapSpecialKey(toolkitKey);
  if (code == KEY_UNMAPPED) return;
  recordPress(code);
}

void KeyboardManager::onSpecialUp(int toolkitKey) {
  int code = mapSpecialKey(toolkitKey);
  if (code == KEY_UNMAPPED) return;
  keyDown[code] = false;
}
