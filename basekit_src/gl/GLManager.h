#pragma once

#include "core/BasicVector.h"
#include "core/Color.h"
#include "gl/FrameTestHooks.h"
#include "input/MouseEvent.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KeyboardManager;
class Scene2D;
class Scene3D;

// Longest frame period reported, in microseconds.
constexpr int64_t MAX_FRAME_PERIOD = 200000;
// Frames are paced to at least this many microseconds apart.
constexpr int64_t MIN_FRAME_INTERVAL = 10000;

// Milliseconds to sleep before the swap when the last pump was at `last`.
int64_t pacingSleepMilliseconds(int64_t now, int64_t last);
// Period between two pumps, capped (a negative value is left unchanged).
int64_t cappedFramePeriod(int64_t now, int64_t last);

// Owns the window, the GL base state, display-mode switches, frame pacing
// and the process-wide graphics objects.
class GLManager {
 public:
  GLManager(const std::string& programPath, const std::string& title, int width, int height,
            bool fullscreen);
  virtual ~GLManager();
  GLManager(const GLManager&) = delete;
  GLManager& operator=(const GLManager&) = delete;

  void init(const std::string& programPath, const std::string& title, int width, int height,
            bool fullscreen);
  void nextFrame();
  // One event pump without presenting a frame (input gathered as by
  // nextFrame, after the lists of the last pump are cleared).
  void pumpEventsOnly();
  void clearMouseEvents();
  void setFullscreenMode(int width, int height);
  void setWindowedMode(int width, int height);
  // The toolkit's own full screen at the current desktop mode.
  void setToolkitFullscreen();

  // The context's base state, set once the window exists: blending, alpha
  // test, smoothing, face culling, pixel alignment, multisampling. The frame
  // benchmark's reference sets its state through it too.
  static void setBaseGLState();
  // Whether the window asks for a multisample buffer and the base state
  // turns multisampling on; true unless cleared before the window is made.
  static bool multisampleRequested;
  static Color4 getCurrentColor();
  static void clearScreen(Color4 color);
  GLuint createTexture(const uint8_t* pixels, int width, int height, bool isAlpha);

  Int2 windowSize;
  std::unique_ptr<Scene2D> scene2D;
  std::unique_ptr<Scene3D> scene3D;
  std::unique_ptr<KeyboardManager> keyboardManager;
  std::string whiteTextureName;
  int64_t framePeriod = 0;
  int64_t lastPumpTime = 0;
  bool wasMadeFullscreen = false;

  MouseButtonFlags mouseButtonDown = {false, false, false};
  Int2 mouseScenePosition;
  std::vector<MouseEvent> mouseEvents;
  // mouseButtonDown as it stood when each event of mouseEvents arrived (the
  // event applied): a drag is handled with the buttons held during it, even
  // when the release reached the same pump.
  std::vector<MouseButtonFlags> mouseButtonsAtEvent;

  void onMouseButton(int button, int state, int x, int y, bool shift = false);
  void onMotion(int x, int y, int state);

 private:
  FrameTestHooks testHooks;

  void createWindow(const std::string& title, int width, int height);
  void writeExtensionList();
  void checkPixelFormatSupport();
  void reshape(int width, int height);
  void bringSceneToWindow();
  void leaveToolkitFullscreen();

  bool inToolkitFullscreen = false;
};
