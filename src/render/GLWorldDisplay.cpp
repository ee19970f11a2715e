/*
 * Sets up and guards the OpenGL state in which a world is drawn, and shows progress bars during
 * long work. beginRegionPass fixes the state and the view matrix, then records the frustum, the
 * sight view and a snapshot that later queries in the pass depend on. beginBuffers and endBuffers
 * bracket the drawing from buffers and must come in pairs. The work progress calls share a saved
 * picture of the last frame and a count of dropped input, from the first showWorkProgress to
 * endWorkProgress.
 */
#include "render/GLWorldDisplay.h"

#include "core/Fatal.h"
#include "gl/DeviceManager.h"
#include "gl/Frustum.h"
#include "gl/Scene2D.h"
#include "gl/Scene3D.h"
#include "input/KeyboardManager.h"
#include "input/MouseEvent.h"
#include "text/Font.h"
#include "render/DrawBox.h"
#include "render/ProjectionSight.h"
#include "render/WorkProgress.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <iostream>

namespace {

// Only presence counts: a variable set to 0 is still set.
bool switchIsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// An unknown name gives NONE, just like an unset variable.
SightFault sightFaultSwitch() {
  const char* value = std::getenv("CUBEWORLD_TEST_SIGHT_FAULT");
  if (value == nullptr) return SightFault::NONE;
  const std::string name = value;
  if (name == "opaque-blended") return SightFault::OPAQUE_BLENDED;
  if (name == "near-plane-ignored") return SightFault::NEAR_PLANE_IGNORED;
  if (name == "first-entry-only") return SightFault::FIRST_ENTRY_ONLY;
  if (name == "gaps-ignored") return SightFault::GAPS_IGNORED;
  return SightFault::NONE;
}

bool isEnabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

GLint integerState(GLenum name) {
  // A failed glGet leaves its output untouched, so the zero is what callers see then.
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Polygon smoothing blends the edges of every face unless multisampling
// takes its place.
bool smoothingBlendsEdges() {
  if (!isEnabled(GL_POLYGON_SMOOTH)) return false;
  return !isEnabled(GL_MULTISAMPLE) || integerState(GL_SAMPLE_BUFFERS) == 0;
}

// Whether a fragment of an opaque picture drawn now (the region pass's
// state) replaces what lies behind it and every fragment farther away.
bool opaqueFacesHide() {
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  const GLint depthFunc = integerState(GL_DEPTH_FUNC);
  // Hiding needs both halves: the nearer face must write its depth, and the comparison must then
  // reject what is farther.
  if (!isEnabled(GL_DEPTH_TEST) || depthWrites != GL_TRUE || (depthFunc != GL_LESS && depthFunc != GL_LEQUAL))
    return false;
  if (!isEnabled(GL_CULL_FACE) || integerState(GL_CULL_FACE_MODE) != GL_BACK || integerState(GL_FRONT_FACE) != GL_CCW)
    return false;
  if (isEnabled(GL_STENCIL_TEST) || isEnabled(GL_COLOR_LOGIC_OP) || smoothingBlendsEdges()) return false;
  // The current colour's alpha multiplies the texture's under GL_MODULATE, so anything below 255
  // would make even an opaque picture translucent.
  if (GLManager::getCurrentColor().a != 255) return false;
  // With these factors and full alpha the result is source * 1 + destination * 0, so blending may
  // stay on. Other factors could let the background through.
  if (isEnabled(GL_BLEND) &&
      (integerState(GL_BLEND_SRC) != GL_SRC_ALPHA || integerState(GL_BLEND_DST) != GL_ONE_MINUS_SRC_ALPHA))
    return false;
  if (isEnabled(GL_ALPHA_TEST)) {
    GLfloat reference = 1.f;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    const GLint alphaFunc = integerState(GL_ALPHA_TEST_FUNC);
    // The test must let alpha 1 pass: GL_GREATER with a reference of 0.5 does, with a reference of
    // 1 it drops every opaque fragment.
    const bool passesFullAlpha = alphaFunc == GL_ALWAYS ||
                                 ((alphaFunc == GL_GREATER || alphaFunc == GL_NOTEQUAL) && reference < 1.f) ||
                                 (alphaFunc == GL_GEQUAL && reference <= 1.f);
    if (!passesFullAlpha) return false;
  }
  GLint textureMode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &textureMode);
  // Both modes keep full alpha when texture and colour have it. Other modes are refused rather
  // than examined.
  return textureMode == GL_MODULATE || textureMode == GL_REPLACE;
}

}  // namespace

GLWorldDisplay::GLWorldDisplay()
    : cullBoxes(!switchIsSet("CUBEWORLD_NO_REGION_CULLING")),
      plainRegionPass(switchIsSet("CUBEWORLD_PLAIN_REGION_PASS")),
      fault(sightFaultSwitch()) {}

Float3 GLWorldDisplay::getCameraPosition() const { return deviceManager->scene3D->camera.position; }

void GLWorldDisplay::beginRegionPass() {
  glEnable(GL_TEXTURE_2D);
  glPolygonMode(GL_BACK, GL_LINE);
  glPolygonMode(GL_FRONT, GL_FILL);
  glEnable(GL_CULL_FACE);
  setLighting(false);
  // The view matrix must be loaded before the matrices are read back below, or the frustum would
  // describe whatever was drawn last.
  loadViewMatrix();
  float projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  view = std::make_unique<Frustum>(projection, modelview);
  // The tests stop at the first failure, so sightView is only computed when culling is on and
  // opaque faces really hide what is behind them.
  hasSightView = cullBoxes && opaqueFacesHide() && sightFromMatrices(projection, modelview, sightView);
  // Taken last, as the reference that depthTestStillHides compares with.
  readPassState(passState);
}

void GLWorldDisplay::readPassState(PassState& state) {
  glGetFloatv(GL_PROJECTION_MATRIX, state.projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, state.modelview);
  glGetIntegerv(GL_VIEWPORT, state.viewport);
  glGetFloatv(GL_DEPTH_RANGE, state.depthRange);
}

bool GLWorldDisplay::depthTestStillHides() const {
  const GLint depthFunc = integerState(GL_DEPTH_FUNC);
  if (!isEnabled(GL_DEPTH_TEST) || (depthFunc != GL_LESS && depthFunc != GL_LEQUAL) || isEnabled(GL_STENCIL_TEST))
    return false;
  PassState now;
  readPassState(now);
  // The comparison is bitwise, so any change of matrix, viewport or depth range makes the answer
  // false, even one from 0.0 to -0.0.
  return std::memcmp(&now, &passState, sizeof now) == 0;
}

bool GLWorldDisplay::getSightView(SightView& result) const {
  // Written even when the answer is false; the caller may use it only on true.
  result = sightView;
  return hasSightView;
}

bool GLWorldDisplay::isTextureOpaque(uint32_t texture) const { return textureHasNoAlpha(texture); }

void GLWorldDisplay::beginBuffers(bool opaque) {
  // Pairs cannot be nested: a second begin before endBuffers is fatal.
  CHECK(bufferArrays == nullptr);
  bufferArrays = std::make_unique<EnabledVertexArrays>();
  // Both capabilities must be on before they are turned off. That lets endBuffers restore the
  // state with two plain enables, without remembering each one.
  blendingTurnedOff =
      opaque && glIsEnabled(GL_BLEND) && glIsEnabled(GL_ALPHA_TEST) && GLManager::getCurrentColor().a == 255;
  if (!blendingTurnedOff) return;
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
}

void GLWorldDisplay::endBuffers() {
  CHECK(bufferArrays != nullptr);
  bufferArrays.reset();
  if (!blendingTurnedOff) return;
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  blendingTurnedOff = false;
}

void GLWorldDisplay::setLighting(bool enabled) {
  // The scene's flag and the OpenGL state are changed together so that they agree.
  deviceManager->scene3D->lightingEnabled = enabled;
  if (enabled)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
}

void GLWorldDisplay::loadViewMatrix() {
  glMatrixMode(GL_MODELVIEW);
  // Loading replaces the matrix instead of multiplying it, so earlier translations do not add up.
  // The matrix mode stays at modelview.
  glLoadMatrixf(deviceManager->scene3D->viewMatrix);
}

bool GLWorldDisplay::mayShowBox(Float3 min, Float3 max) {
  // With culling off no frustum is needed. Otherwise beginRegionPass must have run first, and true
  // only means that the box may be visible.
  if (!cullBoxes) return true;
  CHECK(view != nullptr);
  return view->mayContainBox(min, max);
}

void GLWorldDisplay::drawRegionOutline(Float3 centre, float edge) {
  // glPopMatrix does not bring back the colour, so it is saved here and set again at the end.
  const Color4 previous = GLManager::getCurrentColor();
  glColor4ub(255, 255, 255, 255);
  // Regions drawn from their buffers later use the matrix as it is now.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  loadViewMatrix();
  glTranslatef(centre.x(), centre.y(), centre.z());
  // Untextured: turns texturing off, both faces to lines and culling off,
  // then restores texturing, the polygon modes and culling.
  drawBox(nullptr, false, Float3(edge, edge, edge), Float3(1.f, 1.f, 1.f));
  glPopMatrix();
  glColor4ub(previous.r, previous.g, previous.b, previous.a);
}

namespace {

// Key presses and button presses of the last pump.
int64_t pendingKeysAndClicks() {
  int64_t n = static_cast<int64_t>(deviceManager->keyboardManager->keysPressed.size());
  // Mouse motion and releases are left out, so one click counts once.
  for (const MouseEvent& event : deviceManager->mouseEvents)
    if (event.button != MOUSE_BUTTON_MOTION && event.state == MOUSE_PRESSED) n += 1;
  return n;
}

}  // namespace

void GLWorldDisplay::showWorkProgress(const std::string& operation, int64_t done, int64_t total) {
  const Int2 size = deviceManager->windowSize;
  // An empty picture marks the first call of an operation. Input pending at that moment is not
  // counted; later calls add what the previous redraw's pump brought in.
  if (workPicture.empty()) {
    // Presenting copies the back buffer, which keeps the last frame shown
    // until the next one is drawn.
    workPictureSize = size;
    workPicture.assign(static_cast<size_t>(size.x()) * static_cast<size_t>(size.y()) * 3, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x(), size.y(), GL_RGB, GL_UNSIGNED_BYTE, workPicture.data());
    nbDroppedInput = 0;
  } else {
    nbDroppedInput += pendingKeysAndClicks();
  }
  deviceManager->scene2D->apply();
  glDisable(GL_LIGHTING);
  // Without the depth test the later shapes simply cover the earlier ones, so the drawing order
  // below matters.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glDisable(GL_TEXTURE_2D);
  // The region pass leaves back faces as lines, which could turn the bar's quads into outlines.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_CULL_FACE);
  GLManager::clearScreen(COLOR_BLACK);
  // Sets the raster position in window coordinates, so the picture starts at the lower left corner
  // whatever matrices are loaded.
  glWindowPos2i(0, 0);
  // The picture keeps the size it was captured with, while the bar follows the present window
  // size.
  glDrawPixels(workPictureSize.x(), workPictureSize.y(), GL_RGB, GL_UNSIGNED_BYTE, workPicture.data());

  const WorkProgressLayout bar = workProgressLayout(size.x(), size.y(), done, total);
  const float left = static_cast<float>(bar.left), right = static_cast<float>(bar.right);
  const float top = static_cast<float>(bar.top), bottom = static_cast<float>(bar.bottom);
  const float fill = static_cast<float>(bar.fillRight);
  // The whole bar is painted black first, then the finished part white over it. The white stays
  // current for the outline.
  glColor4ub(0, 0, 0, 255);
  glBegin(GL_QUADS);
  glVertex2f(left, top);
  glVertex2f(right, top);
  glVertex2f(right, bottom);
  glVertex2f(left, bottom);
  glColor4ub(255, 255, 255, 255);
  glVertex2f(left, top);
  glVertex2f(fill, top);
  glVertex2f(fill, bottom);
  glVertex2f(left, bottom);
  glEnd();
  glBegin(GL_LINE_LOOP);
  glVertex2f(left, top);
  glVertex2f(right, top);
  glVertex2f(right, bottom);
  glVertex2f(left, bottom);
  glEnd();
  if (progressFont != nullptr) {
    glEnable(GL_TEXTURE_2D);
    progressFont->drawText(Float2(1.f, 1.f), workProgressText(operation, done, total).c_str(), bar.textX, bar.textY);
  }
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  deviceManager->nextFrame();
}

void GLWorldDisplay::endWorkProgress(const std::string& operation) {
  // The order matters: the last redraw's events are counted before the new pump, the new ones
  // after it, and only then is everything cleared.
  nbDroppedInput += pendingKeysAndClicks();
  // What arrived after the last redraw's pump: pumped now, dropped too.
  deviceManager->pumpEventsOnly();
  nbDroppedInput += pendingKeysAndClicks();
  deviceManager->keyboardManager->clearPressed();
  deviceManager->clearMouseEvents();
  // Emptying the picture makes the next showWorkProgress capture a fresh frame and restart the
  // count.
  workPicture.clear();
  if (nbDroppedInput > 0)
    std::cout << "Dropped " << nbDroppedInput << " keys and clicks during " << operation << std::endl;
}

void GLWorldDisplay::showProgress(bool loading, int64_t n, int64_t total) {
  // Only the loading case sets up the 2D state; otherwise the bar is drawn in the state the caller
  // left.
  if (loading) {
    deviceManager->scene2D->apply();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
  }
  GLManager::clearScreen(COLOR_BLACK);
  const float w = static_cast<float>(deviceManager->windowSize.x());
  const float h = static_cast<float>(deviceManager->windowSize.y());
  const float x = static_cast<float>(progressBarFillX(loading, n, total, deviceManager->windowSize.x()));
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_MODELVIEW);
  glBegin(GL_LINE_LOOP);
  // The frame keeps 10 units from both sides: in an 800 x 600 window it spans x 10 to 790 and y
  // 550 to 570.
  glVertex2f(10.f, h - 50.f);
  glVertex2f(w - 10.f, h - 50.f);
  glVertex2f(w - 10.f, h - 30.f);
  glVertex2f(10.f, h - 30.f);
  glEnd();
  glBegin(GL_QUADS);
  // The filled part shares the frame's left edge and height; only its right edge x moves with the
  // progress.
  glVertex2f(10.f, h - 50.f);
  glVertex2f(x, h - 50.f);
  glVertex2f(x, h - 30.f);
  glVertex2f(10.f, h - 30.f);
  glEnd();
  deviceManager->nextFrame();
}
