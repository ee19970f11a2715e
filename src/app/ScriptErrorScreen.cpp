/*
 * Shows why a script stopped, over a darkened still of the window. The picture is captured once,
 * kept in memory and painted again on each draw, followed by a title and the error text wrapped to
 * the scene's width. Wrapping measures text through a function passed in, so it needs no font of
 * its own.
 */
#include "app/ScriptErrorScreen.h"

#include "gl/DeviceManager.h"
#include "gl/GLManager.h"
#include "gl/Scene2D.h"
#include "text/Font.h"

#include <GL/glew.h>

const char* const SCRIPT_ERROR_TITLE = "Script stopped - save world.lua to reload it";

namespace {

constexpr float TEXT_SCALE = 0.6f;
constexpr int MARGIN = 12;

// One more character of `line` fits when the wider text still fits.
size_t charactersThatFit(const std::string& line, int maxWidth, const std::function<int(const std::string&)>& widthOf) {
  // Starts at one even if that character is too wide, so the wrapping loop shortens its line each
  // time and ends.
  size_t fit = 1;
  while (fit < line.size() && widthOf(line.substr(0, fit + 1)) <= maxWidth) ++fit;
  return fit;
}

}  // namespace

// Breaks at line ends first, then by width, in the middle of a word if need be. Empty lines inside
// the text are kept, but a final line end adds none: "ab\n" gives one line.
std::vector<std::string> wrapErrorText(const std::string& text, int maxWidth,
                                       const std::function<int(const std::string&)>& widthOf) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    for (char& c : line)
      if (c == '\t') c = ' ';
    while (!line.empty() && widthOf(line) > maxWidth) {
      const size_t fit = charactersThatFit(line, maxWidth, widthOf);
      lines.push_back(line.substr(0, fit));
      line = line.substr(fit);
    }
    if (end < text.size() || !line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void ScriptErrorScreen::capture() {
  pictureSize = deviceManager->windowSize;
  picture.assign(static_cast<size_t>(pictureSize.x()) * static_cast<size_t>(pictureSize.y()) * 3, 0);
  glReadBuffer(GL_BACK);
  // Rows are padded to four bytes by default; at a width of 801 that makes 2404 bytes instead of
  // 2403 and would overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pictureSize.x(), pictureSize.y(), GL_RGB, GL_UNSIGNED_BYTE, picture.data());
}

void ScriptErrorScreen::draw(Font& font, const std::string& text) const {
  Scene2D& scene = *deviceManager->scene2D;
  GLManager::clearScreen(COLOR_BLACK);
  scene.beginDrawing();
  // Fog and texturing also apply to pixels from glDrawPixels and would change the picture.
  glDisable(GL_FOG);
  glDisable(GL_TEXTURE_2D);
  if (!picture.empty()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Window coordinates ignore the current matrices. Reading and drawing both start at the bottom
    // row, so the picture stays upright.
    glWindowPos2i(0, 0);
    glDrawPixels(pictureSize.x(), pictureSize.y(), GL_RGB, GL_UNSIGNED_BYTE, picture.data());
  }
  const int width = scene.sceneSize.x();
  const int height = scene.sceneSize.y();
  glColor4ub(0, 0, 0, 170);
  glBegin(GL_QUADS);
  glVertex2i(0, 0);
  glVertex2i(width, 0);
  glVertex2i(width, height);
  glVertex2i(0, height);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  const auto widthOf = [&font](const std::string& line) { return font.getTextWidth(-1, line, TEXT_SCALE); };
  // A font height of 32 gives 19 + 2 = 21.
  const int lineHeight = static_cast<int>(static_cast<float>(font.getPictureHeight()) * TEXT_SCALE) + 2;
  int y = MARGIN;
  glColor4ub(255, 220, 90, 255);
  font.drawText(Float2(TEXT_SCALE, TEXT_SCALE), SCRIPT_ERROR_TITLE, MARGIN, y);
  y += lineHeight * 2;
  glColor4ub(255, 255, 255, 255);
  for (const std::string& line : wrapErrorText(text, width - 2 * MARGIN, widthOf)) {
    // Lines that would cross the bottom edge are left out.
    if (y + lineHeight > height) break;
    font.drawText(Float2(TEXT_SCALE, TEXT_SCALE), line.c_str(), MARGIN, y);
    y += lineHeight;
  }
}
