#pragma once

#include "core/BasicVector.h"

#include <functional>
#include <string>
#include <vector>

class Font;

// The screen of a stopped script under --watch: the last picture shown,
// darkened, with the error text over it.
class ScriptErrorScreen {
 public:
  // Takes the picture in the back buffer as the one to show: called right
  // after a frame was presented, when it still holds that frame.
  void capture();
  bool hasPicture() const { return !picture.empty(); }
  void clear() { picture.clear(); }
  // Draws the picture and the text in the 2D scene (not presented).
  void draw(Font& font, const std::string& text) const;

 private:
  std::vector<unsigned char> picture;
  Int2 pictureSize;
};

// The first line of the screen, above the error text.
extern const char* const SCRIPT_ERROR_TITLE;

// The text cut into lines no wider than maxWidth (by widthOf), at line
// ends and else where it overflows; tabs become spaces.
std::vector<std::string> wrapErrorText(const std::string& text, int maxWidth,
                                       const std::function<int(const std::string&)>& widthOf);
