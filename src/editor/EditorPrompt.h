#pragma once

#include "world/CellBox.h"

#include <string>

class FontMetrics;

// One question asked on the overlay's prompt line, answered by a line of
// text: Enter gives the answer, Escape takes the question back. While it
// is open every key goes to it. What the answer is for is the editor's
// business; `purpose` and `box` remember it.
class EditorPrompt {
 public:
  enum class Purpose { ReplaceCubeType, SavePrefab, LoadPrefab };
  enum class Outcome { Asking, Cancelled, Answered };

  // Asks `question` with `answer` already typed (the insertion point at its end).
  void open(Purpose why, const std::string& question, const std::string& answer);
  bool isOpen() const { return asking; }
  // One key: Enter (13) answers, Escape (27) cancels (both close the
  // prompt), any other key edits the answer as a text entry does.
  Outcome handleKey(unsigned char key, const FontMetrics& metrics);

  Purpose purpose = Purpose::ReplaceCubeType;
  std::string question;
  std::string answer;
  int cursor = 0;
  // The box a replacement was asked for.
  CellBox box;

 private:
  bool asking = false;
};

// A cube type number as the overlay shows it (from 1, decimal digits
// only, surrounding spaces allowed) as an index below `count`; -1 when it
// is none.
int parseCubeTypeNumber(const std::string& text, int count);

// Whether a prefab name stays in the prefabs folder: a plain file name
// (not empty, no '/' or '\', no control character, not starting with '.',
// at most 100 bytes).
bool isPlainPrefabName(const std::string& name);
