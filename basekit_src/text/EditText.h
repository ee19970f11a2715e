#pragma once

#include "core/BasicVector.h"

#include <string>

class Font;
class FontMetrics;

constexpr int EDIT_TEXT_MAX_LENGTH = 255;

// Applies one key byte to a text and its cursor: backspace, delete, the
// arrow codes, 11 (home), or an insertable character.
void applyEditKey(std::string& text, int& cursor, int maxLength, unsigned char key,
                  const FontMetrics& metrics);

// A one-line text entry field with a blinking caret.
class EditText {
 public:
  EditText(Int2 position, Font* font);

  void onKey(unsigned char key);
  void draw(float scale);

  std::string text;
  int cursor = 0;
  int x;
  int y;
  int maxLength = EDIT_TEXT_MAX_LENGTH;

 private:
  int lastBlinkTime = 0;
  bool caretShown = true;  // visible before its first toggle
  Font* font;
};
