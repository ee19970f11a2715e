/*
 * Edits one line of typed text for an open prompt, and turns such text into a cube type index or
 * judges it as a prefab name. handleKey runs neither check, so Answered says nothing about
 * validity.
 */
#include "editor/EditorPrompt.h"

#include "core/Fatal.h"
#include "text/EditText.h"

#include <cstdint>

namespace {

constexpr unsigned char KEY_ESCAPE = 27;
constexpr unsigned char KEY_ENTER = 13;
constexpr size_t MAX_PREFAB_NAME = 100;

}  // namespace

void EditorPrompt::open(Purpose why, const std::string& question_, const std::string& answer_) {
  purpose = why;
  question = question_;
  answer = answer_;
  cursor = static_cast<int>(answer.size());
  asking = true;
}

EditorPrompt::Outcome EditorPrompt::handleKey(unsigned char key, const FontMetrics& metrics) {
  CHECK(asking);
  if (key == KEY_ESCAPE || key == KEY_ENTER) {
    asking = false;
    return key == KEY_ENTER ? Outcome::Answered : Outcome::Cancelled;
  }
  applyEditKey(answer, cursor, EDIT_TEXT_MAX_LENGTH, key, metrics);
  return Outcome::Asking;
}

int parseCubeTypeNumber(const std::string& text, int count) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return -1;
  const size_t last = text.find_last_not_of(' ');
  int64_t number = 0;
  for (size_t i = first; i <= last; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
    // Leaving at once keeps the number small, so no length of digits can overflow it. With count
    // 12, " 7 " gives 6, while "13" and "0" give -1.
    if (number > count) return -1;
  }
  return number >= 1 && number <= count ? static_cast<int>(number - 1) : -1;
}

bool isPlainPrefabName(const std::string& name) {
  if (name.empty() || name.size() > MAX_PREFAB_NAME || name[0] == '.') return false;
  // Unsigned, so that bytes from 128 up, as in UTF-8 names, don't count as control characters.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
  return true;
}
