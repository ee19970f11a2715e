/*
 * Opens the window, sets the GL base state and runs the frame cycle of swap, event pump and
 * timing. The toolkit takes plain functions as callbacks, so input travels through two file-level
 * pointers to the keyboard manager and to the GLManager, which queues mouse events for the caller
 * to read after the pump. init has to come before any frame, since it creates the context and sets
 * those pointers. Size changes are found by polling in nextFrame, which passes them to both scenes
 * through reshape.
 */
#include "gl/GLManager.h"

#include "core/Clock.h"
#include "core/Fatal.h"
#include "gl/AlphaTest.h"
#include "gl/Scene2D.h"
#include "gl/Scene3D.h"
#include "gl/SpriteManager.h"
#include "gl/VBO.h"
#include "input/KeyboardManager.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <cstdio>
#include <iostream>

namespace {

GLManager* inputTarget = nullptr;
KeyboardManager* activeKeyboard = nullptr;

void onCharacterDown(unsigned char key, int, int) { activeKeyboard->onCharacterDown(key); }
void onCharacterUp(unsigned char key, int, int) { activeKeyboard->onCharacterUp(key); }
void onSpecialDown(int key, int, int) { activeKeyboard->onSpecialDown(key); }
void onSpecialUp(int key, int, int) { activeKeyboard->onSpecialUp(key); }
// The modifiers can be asked only inside the toolkit's input callbacks.
void onMouseButton(int button, int state, int x, int y) {
  inputTarget->onMouseButton(button, state, x, y, (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0);
}
void onActiveMotion(int x, int y) { inputTarget->onMotion(x, y, MOUSE_DRAGGED); }
void onPassiveMotion(int x, int y) { inputTarget->onMotion(x, y, MOUSE_MOVED); }
// The toolkit ends the process at the first pump without a display
// callback; the system draws from its own loop.
void onDisplay() {}

}  // namespace

// The elapsed time is cut to whole milliseconds, so the sleep rounds up and does not fall short of
// the interval. With 3500 us elapsed it is 10 - 3 = 7 ms, with 9999 us it is 1 ms, and from 10000
// us on it is 0.
int64_t pacingSleepMilliseconds(int64_t now, int64_t last) {
  int64_t elapsed = now - last;
  if (elapsed < MIN_FRAME_INTERVAL) return 10 - elapsed / 1000;
  return 0;
}

int64_t cappedFramePeriod(int64_t now, int64_t last) {
  int64_t period = now - last;
  return period > MAX_FRAME_PERIOD ? MAX_FRAME_PERIOD : period;
}

bool GLManager::multisampleRequested = true;

GLManager::GLManager(const std::string&, const std::string&, int, int, bool)
    : windowSize(640, 480),
      scene2D(std::make_unique<Scene2D>()),
      scene3D(std::make_unique<Scene3D>()),
      keyboardManager(std::make_unique<KeyboardManager>()),
      whiteTextureName("whiteTexture.png") {}

GLManager::~GLManager() {
  // The sprite check runs first, while the scenes and the keyboard manager still exist.
  SpriteManager::shutdown();
  // The callback pointers are cleared only if they refer to this object, so destroying one manager
  // does not detach another that has taken over the input.
  if (activeKeyboard == keyboardManager.get()) activeKeyboard = nullptr;
  if (inputTarget == this) inputTarget = nullptr;
  whiteTextureName.clear();
  scene2D.reset();
  scene3D.reset();
  keyboardManager.reset();
}

void GLManager::init(const std::string& programPath, const std::string& title, int width,
                     int height, bool fullscreen) {
  for (bool& down : mouseButtonDown) down = false;
  testHooks = FrameTestHooks::fromEnvironment();

  // glutInit takes a writable argument vector, so it gets a local copy of the path and a
  // null-terminated array with no options in it.
  std::string argument0 = programPath;
  int argc = 1;
  char* argv[] = {argument0.data(), nullptr};
  glutInit(&argc, argv);
  // Without this option, closing the window would make the toolkit end the process instead of
  // returning to the caller's loop.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);

  // The toolkit attaches callbacks to the current window, so the window must exist before the
  // keyboard functions are registered below.
  createWindow(title, width, height);

  activeKeyboard = keyboardManager.get();
  CHECK_AS(activeKeyboard != nullptr, "this != NULL");
  glutKeyboardFunc(onCharacterDown);
  glutKeyboardUpFunc(onCharacterUp);
  glutSpecialFunc(onSpecialDown);
  glutSpecialUpFunc(onSpecialUp);

  bringSceneToWindow();

  if (fullscreen) {
    // The window's initial size request is pending; pumped first, it cannot
    // undo the full-screen request.
    glutMainLoopEvent();
    setToolkitFullscreen();
  }

  // GLEW needs a current context, which createWindow has made. initVBO ran earlier, inside
  // createWindow, and does not depend on this call because it resolves its entry points itself.
  GLenum glewResult = glewInit();
  if (glewResult != GLEW_OK) FAIL(reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
}

void GLManager::createWindow(const std::string& title, int width, int height) {
  const unsigned int multisample = multisampleRequested ? GLUT_MULTISAMPLE : 0u;
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_ALPHA | GLUT_DEPTH | multisample);
  glutInitWindowSize(width, height);
  // This is the size asked for; if the window system grants another, nextFrame sees the difference
  // and reshapes.
  windowSize = Int2(width, height);
  glutCreateWindow(title.c_str());
  glutDisplayFunc(onDisplay);

  // Set before the mouse callbacks are registered, because they use the pointer without a null
  // test.
  inputTarget = this;
  glutMouseFunc(::onMouseButton);
  glutMotionFunc(onActiveMotion);
  glutPassiveMotionFunc(onPassiveMotion);

  setBaseGLState();
  writeExtensionList();
  checkPixelFormatSupport();
  initVBO();
  glutReshapeWindow(width, height);
}

void GLManager::setBaseGLState() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_FOG);
  glEnable(GL_ALPHA_TEST);
  // The comparison is strict. For 8-bit alpha, 25 (about 0.098) is dropped and 26 (about 0.102) is
  // drawn.
  glAlphaFunc(GL_GREATER, ALPHA_TEST_THRESHOLD);
  glPolygonMode(GL_BACK, GL_POINT);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_POLYGON_SMOOTH);
  glEnable(GL_CULL_FACE);
  // Rows of 1- or 2-pixel-wide RGB pictures are not 4-byte aligned.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (multisampleRequested)
    glEnable(GL_MULTISAMPLE);
  else
    glDisable(GL_MULTISAMPLE);
}

void GLManager::writeExtensionList() {
  FILE* file = std::fopen("extensions.txt", "w");
  if (file == nullptr) return;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  std::fprintf(file, "supported:%s :", extensions != nullptr ? extensions : "");
  std::fclose(file);
}

// The pixel-format chooser of the desktop GL binding: on X11, frame buffer
// configurations (GLX 1.3 or the SGIX extension).
void GLManager::checkPixelFormatSupport() {
  Display* display = glXGetCurrentDisplay();
  int major = 0;
  int minor = 0;
  bool available = false;
  if (display != nullptr && glXQueryVersion(display, &major, &minor)) {
    // GLX 1.3 or later is enough by itself; an older version such as 1.2 passes only if the server
    // lists the extension. A failure shows a message and start-up continues.
    available = major > 1 || (major == 1 && minor >= 3) ||
                isExtensionInList(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_SGIX_fbconfig");
  }
  if (!available) showErrorMessage("extension not available");
}

// The input lists are cleared just before the new pump, so events of one frame stay readable until
// the next call. The sleep is measured from the previous pump, and the time spent drawing since
// then counts towards the interval.
void GLManager::nextFrame() {
  int width = glutGet(GLUT_WINDOW_WIDTH);
  int height = glutGet(GLUT_WINDOW_HEIGHT);
  if (width != windowSize.x() || height != windowSize.y()) reshape(width, height);

  keyboardManager->clearPressed();
  mouseEvents.clear();
  mouseButtonsAtEvent.clear();

  sleepMilliseconds(pacingSleepMilliseconds(monotonicMicroseconds(), lastPumpTime));
  glutSwapBuffers();
  testHooks.afterSwap();
  testHooks.beforePump();
  glutMainLoopEvent();
  testHooks.afterPump();

  int64_t now = monotonicMicroseconds();
  // A stall of 350000 us is reported as 200000, which bounds the step of code that advances by
  // framePeriod. lastPumpTime still takes the real time, so the excess is not carried into the
  // next frame.
  framePeriod = cappedFramePeriod(now, lastPumpTime);
  lastPumpTime = now;

  // The raster position captures the current colour when it is set, so white has to come first.
  glColor3f(1.f, 1.f, 1.f);
  glRasterPos2i(0, windowSize.y());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// framePeriod and lastPumpTime are left alone, so the next nextFrame measures its pacing and
// period across this pump as well.
void GLManager::pumpEventsOnly() {
  keyboardManager->clearPressed();
  clearMouseEvents();
  testHooks.beforePump();
  glutMainLoopEvent();
  testHooks.afterPump();
}

void GLManager::clearMouseEvents() {
  mouseEvents.clear();
  mouseButtonsAtEvent.clear();
}

void GLManager::reshape(int width, int height) {
  // A minimised window has no size; keep the last one.
  if (width <= 0 || height <= 0) return;
  std::cout << "Rescaling to (" << width << "," << height << ")" << std::endl;
  // Stored before bringSceneToWindow, which hands this field to the 2D scene.
  windowSize = Int2(width, height);
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT);
  glFlush();
  glutPostRedisplay();
  bringSceneToWindow();
  scene3D->aspectRatio = static_cast<float>(width) / static_cast<float>(height);
}

void GLManager::bringSceneToWindow() {
  scene2D->setWindowSize(windowSize);
  scene2D->apply();
}

void GLManager::setToolkitFullscreen() {
  glutFullScreen();
  // leaveToolkitFullscreen clears only this flag; wasMadeFullscreen stays set after the full
  // screen is left.
  inToolkitFullscreen = true;
  wasMadeFullscreen = true;
}

// Reshaping while in the toolkit's full screen restores the old size, so the
// full screen is left, and the change pumped, first.
void GLManager::leaveToolkitFullscreen() {
  if (!inToolkitFullscreen) return;
  glutLeaveFullScreen();
  glutMainLoopEvent();
  inToolkitFullscreen = false;
}

// There is no display-mode change on this platform: the window is placed at
// the origin with the size of the requested mode instead.
void GLManager::setFullscreenMode(int width, int height) {
  std::cout << "Set to fullscreen mode " << width << "x" << height << std::endl;
  // The toolkit returns 0 when there is no current window, and then nothing can be moved or
  // resized.
  if (glutGetWindow() == 0) return;
  std::cout << "Found window handle" << std::endl;
  leaveToolkitFullscreen();
  glutPositionWindow(0, 0);
  glutReshapeWindow(width, height);
  glutShowWindow();
}

void GLManager::setWindowedMode(int width, int height) {
  std::cout << "Set to windowed mode " << width << "x" << height << std::endl;
  leaveToolkitFullscreen();
  if (glutGetWindow() == 0) return;
  std::cout << "Found window handle" << std::endl;
  glutPositionWindow(10, 10);
  glutReshapeWindow(width, height);
  glutShowWindow();
}

Color4 GLManager::getCurrentColor() {
  float color[4];
  glGetFloatv(GL_CURRENT_COLOR, color);
  // The fraction is cut off, not rounded: 0.5 becomes 127 and 1.0 becomes 255.
  auto toByte = [](float c) { return static_cast<uint8_t>(static_cast<int>(c * 255.f)); };
  return Color4{toByte(color[0]), toByte(color[1]), toByte(color[2]), toByte(color[3])};
}

void GLManager::clearScreen(Color4 color) {
  glClearColor(color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Expects tightly packed rows of 4 bytes per pixel with alpha, else 3, matching the unpack
// alignment of 1. The new texture is left bound, and the caller owns its name.
GLuint GLManager::createTexture(const uint8_t* pixels, int width, int height, bool isAlpha) {
  const uint8_t* data = pixels;
  CHECK(data != NULL);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  // The same value is the internal format, so a picture without alpha is stored without alpha
  // bits; textureHasNoAlpha can then recognise it.
  GLenum format = isAlpha ? GL_RGBA : GL_RGB;
  int mipmapres = gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), width, height, format,
                                    GL_UNSIGNED_BYTE, data);
  CHECK(mipmapres == 0);
  return texture;
}

void GLManager::onMouseButton(int button, int state, int x, int y, bool shift) {
  mouseEvents.push_back(MouseEvent{x, y, button, state, shift});
  // Other codes, such as the wheel's 3 and 4, are queued as events but have no held state. The
  // flag changes before the copy below, so the snapshot includes this event.
  if (button >= 0 && button <= 2) mouseButtonDown[static_cast<size_t>(button)] = (state == MOUSE_PRESSED);
  mouseButtonsAtEvent.push_back(mouseButtonDown);
}

void GLManager::onMotion(int x, int y, int state) {
  mouseEvents.push_back(MouseEvent{x, y, MOUSE_BUTTON_MOTION, state});
  // One snapshot is pushed per event, so both lists share their indices.
  mouseButtonsAtEvent.push_back(mouseButtonDown);
  mouseScenePosition = scene2D->windowToScene(Int2(x, y));
}
