/*
 * Edits a text one key byte at a time and draws it with a blinking caret. Keys change the text and
 * cursor together, keeping the cursor between 0 and the text length; drawing reads both and
 * advances the blink.
 */
#include "text/EditText.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "gl/DeviceManager.h"
#include "text/Font.h"

namespace {
constexpr unsigned char KEY_BACKSPACE = 8;
constexpr unsigned char KEY_DELETE = 127;
constexpr unsigned char KEY_RIGHT_CODE = 28;
constexpr unsigned char KEY_LEFT_CODE = 29;
constexpr unsigned char KEY_HOME_CODE = 11;  // low byte of F12, also Ctrl+K
constexpr int CARET_BLINK_MS = 500;
}  // namespace

void applyEditKey(std::string& text, int& cursor, int maxLength, unsigned char key,
                  const FontMetrics& metrics) {
  const int length = static_cast<int>(text.size());
  switch (key) {
    case KEY_BACKSPACE:
      if (cursor > 0) {
        // With "abc" and cursor 2, backspace gives "ac" and cursor 1, while delete gives "ab" and
        // leaves the cursor at 2.
        text.erase(static_cast<size_t>(cursor - 1), 1);
        cursor -= 1;
      }
      return;
    case KEY_DELETE:
      if (cursor < length) text.erase(static_cast<size_t>(cursor), 1);
      return;
    case KEY_RIGHT_CODE:
      if (cursor < length) cursor += 1;
      return;
    case KEY_LEFT_CODE:
      if (cursor > 0) cursor -= 1;
      return;
    case KEY_HOME_CODE:
      cursor = 0;
      return;
    default:
      break;
  }
  // Space and newline are accepted without asking the font for a glyph.
  if (key != ' ' && key != '\n' && !metrics.hasGlyph(key)) return;
  if (length + 1 > maxLength) return;
  // insert throws when the cursor is past the end, so code that shortens the public text must also
  // move the cursor.
  text.insert(static_cast<size_t>(cursor), 1, static_cast<char>(key));
  cursor += 1;
}

EditText::EditText(Int2 position, Font* font) : x(position.x()), y(position.y()), font(font) {
  CHECK(deviceManager);
}

void EditText::onKey(unsigned char key) { applyEditKey(text, cursor, maxLength, key, font->getMetrics()); }

void EditText::draw(float scale) {
  font->drawText(Float2(scale, scale), text.c_str(), x, y);
  int now = getTimeMs();
  // Toggles at most once per draw, however long ago the last one was.
  if (lastBlinkTime + CARET_BLINK_MS < now) {
    lastBlinkTime = now;
    caretShown = !caretShown;
  }
  if (caretShown) {
    int caretX = x + font->getTextWidth(cursor, text, scale) - 3;
    font->drawText(Float2(scale, scale), "|", caretX, y);
  }
}
