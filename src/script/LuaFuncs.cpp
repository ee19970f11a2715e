/*
 * Gives Lua scripts their engine functions for models, sprites, text, sound, input, saved
 * variables, player, camera and world editing. A function checks its argument count, reads the
 * arguments from the Lua stack through the shared readers, acts on the engine, then pushes its
 * results and returns how many there are. Models, sprites and sounds reach the script as raw
 * pointers that are also entered in one handle registry, which is consulted before a pointer
 * coming back is used. Quitting, loading and saving only leave a request in the script host. The
 * table near the end joins script names to functions wrapped in a guard, and registering, name
 * lookup and name listing all work from that table.
 */
#include "script/LuaFuncs.h"

#include "actors/Player.h"
#include "actors/PlayerMovement.h"
#include "core/Clock.h"
#include "core/Fatal.h"
#include "core/Support.h"
#include "editor/Editor3D.h"
#include "gl/DeviceManager.h"
#include "gl/Scene2D.h"
#include "gl/Scene3D.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"
#include "input/KeyboardManager.h"
#include "model/Animated3DModel.h"
#include "script/ScriptCheckFailure.h"
#include "script/ScriptHandles.h"
#include "script/ScriptHost.h"
#include "script/ScriptNumbers.h"
#include "sound/SoundManager.h"
#include "sound/Sound_Abstract.h"
#include "text/Font.h"
#include "world/CellBox.h"
#include "world/CustomObject.h"
#include "world/IndexedWorld.h"
#include "world/World.h"
#include "world/ZoneCreation.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <GL/glew.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

// The one registry shared by the functions that load, use, unload and release script objects. It
// is built at the first call and then lives as long as the program.
ScriptHandles& scriptHandles() {
  static ScriptHandles handles;
  return handles;
}

namespace {

// Reads the error value a failed Lua call left on top of the stack and leaves it there. The
// returned text belongs to Lua, so it must be used before that value is popped. An error raised
// with a table or nil has no text and gets the fixed one.
const char* errorTextOnTop(lua_State* lua) {
  const char* error = lua_tostring(lua, -1);
  return error != nullptr ? error : "(error object is not a string)";
}

// Opens a bracket and a quote that the callers close with "'): ", as in "lua ('calling function
// draw'): message".
const char* errorPrefix(bool inFile) { return inFile ? "lua ('in file " : "lua ('calling function "; }

}  // namespace

// Builds the text and hands it back, where reportScriptError passes the same wording to FAIL. The
// error value must still be on top of the stack.
std::string scriptErrorMessage(lua_State* lua, const char* functionName, bool inFile) {
  CHECK(functionName != NULL);
  return std::string(errorPrefix(inFile)) + functionName + "'): " + errorTextOnTop(lua);
}

// Formats into a static block first and turns to the heap only when the text does not fit, so an
// out-of-memory error can still be reported.
void reportScriptError(lua_State* lua, const char* functionName, bool inFile) {
  CHECK(functionName != NULL);
  const char* errorText = errorTextOnTop(lua);
  const char* prefix = errorPrefix(inFile);
  // A script that used up the memory leaves none for building the message:
  // it is composed in a fixed block, and only a longer one is allocated.
  static char composed[4096];
  // The error text goes in as an argument, never as the format, so a percent sign in it is copied
  // as it is.
  const int length = std::snprintf(composed, sizeof composed, "%s%s'): %s", prefix, functionName, errorText);
  // The length leaves out the closing zero: 4095 characters just fit, while 4096 or more mean the
  // text in the block was cut.
  if (length >= 0 && static_cast<size_t>(length) < sizeof composed) FAIL(composed);
  std::string message;
  try {
    message = std::string(prefix) + functionName + "'): " + errorText;
  } catch (const std::bad_alloc&) {
    // The block still holds the first 4095 characters with their closing zero, so most of a long
    // message is reported even when the longer string cannot be allocated.
    FAIL(composed);  // cut at the block's end
  }
  FAIL(message.c_str());
}

namespace {

// ---- argument readers ------------------------------------------------------

// How a function's argument count is checked. Each rule keeps the condition
// text its functions have always reported: "argc == N", "argc >= N", and
// for the getters of positions, speeds and local variables
// "lua_gettop(lua) == 0".
enum class CountRule { Exactly, AtLeast, NoneOnTheStack };

std::string countCondition(CountRule rule, int expected) {
  switch (rule) {
    case CountRule::Exactly: return "argc == " + intToString(expected);
    case CountRule::AtLeast: return "argc >= " + intToString(expected);
    case CountRule::NoneOnTheStack: return "lua_gettop(lua) == 0";
  }
  // Reached only by a value outside the enumeration, since the three rules return above.
  return "";
}

// The count, once it passes.
int checkArgumentCount(lua_State* lua, int expected, CountRule rule = CountRule::Exactly) {
  // NoneOnTheStack changes only the reported text. It is tested by the same equality as Exactly,
  // so any expected count but 0 would contradict its message.
  CHECK(rule != CountRule::NoneOnTheStack || expected == 0);
  const int argc = lua_gettop(lua);
  // With AtLeast and an expected count of 2, three arguments pass and 3 is returned, which lets
  // the caller loop over the extra ones.
  const bool passes = rule == CountRule::AtLeast ? argc >= expected : argc == expected;
  if (!passes)
    failScriptCheck(__DATE__, __FILE__, countCondition(rule, expected).c_str(), __LINE__, __TIME__,
                    scriptHost().keepScriptErrors ? "wrong number of arguments" : nullptr);
  return argc;
}

// The three number readers take what lua_tonumber gives: a numeric string such as "12" counts as
// 12, and nil, a table or a missing argument reads as 0 without an error. They differ only in how
// that number is brought to the engine's type.
float argFloat(lua_State* lua, int index) { return scriptNumberToFloat(lua_tonumber(lua, index)); }
int argTruncated(lua_State* lua, int index) { return scriptNumberTruncated(lua_tonumber(lua, index)); }
int argNearest(lua_State* lua, int index) { return scriptNumberNearest(lua_tonumber(lua, index)); }
// The first three arguments: a point, an offset or a direction.
Float3 argFloat3(lua_State* lua) { return Float3(argFloat(lua, 1), argFloat(lua, 2), argFloat(lua, 3)); }

// Accepts strings and numbers; any other type fails the check. lua_tolstring turns a number into a
// string in its stack slot, so a later type test of that slot sees a string.
std::string argText(lua_State* lua, int index) {
  size_t length = 0;
  const char* text = lua_tolstring(lua, index, &length);
  SCRIPT_CHECK_AS(text != nullptr, ("lua_isstring(lua, " + intToString(index) + ")").c_str());
  // Copied with its length, so zero bytes inside the text survive and the result no longer depends
  // on the Lua stack.
  return std::string(text, length);
}

// ---- handles -------------------------------------------------------------------

// What a handle that is not a live object of its kind is reported as.
const char* staleHandleCondition(ScriptHandles::Kind kind) {
  switch (kind) {
    case ScriptHandles::Kind::Model: return "modelp != 0";
    case ScriptHandles::Kind::Sprite: return "spritep != 0";
    case ScriptHandles::Kind::Sound: return "soundp != 0";
  }
  return "handle != 0";
}

// Turns a script value back into an engine object. A value that is not userdata gives a null
// pointer, and the pointer is only looked up in the registry, not followed, until it is known to
// be live and of the right kind. The cast relies on that kind, so Object must be the type
// registered under it.
template <typename Object>
Object* argHandle(lua_State* lua, int index, ScriptHandles::Kind kind) {
  void* handle = lua_touserdata(lua, index);
  SCRIPT_CHECK_AS(scriptHandles().contains(kind, handle), staleHandleCondition(kind));
  return static_cast<Object*>(handle);
}

Animated3DModel* argModel(lua_State* lua, int index) {
  return argHandle<Animated3DModel>(lua, index, ScriptHandles::Kind::Model);
}
Sprite* argSprite(lua_State* lua, int index) { return argHandle<Sprite>(lua, index, ScriptHandles::Kind::Sprite); }
Sound_Abstract* argSound(lua_State* lua, int index) {
  return argHandle<Sound_Abstract>(lua, index, ScriptHandles::Kind::Sound);
}

// Hands a new object to the script, which gives it back through unload.
int pushHandle(lua_State* lua, ScriptHandles::Kind kind, void* object) {
  // Registered before it is pushed: a pointer missing from the registry would be refused by
  // argHandle on its first use.
  scriptHandles().add(kind, object);
  lua_pushlightuserdata(lua, object);
  return 1;
}

// A yes or no answer: 1 or 0.
void pushFlag(lua_State* lua, bool flag) { lua_pushinteger(lua, flag ? 1 : 0); }

// Pushed as a Lua number rather than an integer, so a long time is not cut to the width of
// lua_Integer.
void pushMicroseconds(lua_State* lua, int64_t microseconds) {
  lua_pushnumber(lua, static_cast<lua_Number>(microseconds));
}

// Fetches the world afresh on each use, so a script function called while no world is set ends in
// a script check instead of a null access.
World& world() {
  World* current = scriptHost().world;
  SCRIPT_CHECK(current != NULL);
  return *current;
}

// Both scene accessors need the device manager and its scenes to exist already; scripts that draw
// or ask for the window size must run after that.
Scene2D& scene2D() { return *deviceManager->scene2D; }
Scene3D& scene3D() { return *deviceManager->scene3D; }

// ---- models --------------------------------------------------------------------

constexpr float MODEL_SCALE = 1.f;

// The single file becomes a one-frame list, so still and animated models are the same type and
// share one handle kind.
int load3DModel(lua_State* lua) {
  checkArgumentCount(lua, 1);
  const std::string file = argText(lua, 1);
  return pushHandle(lua, ScriptHandles::Kind::Model, new Animated3DModel({file}, MODEL_SCALE));
}

// Takes the period first and then one file per frame: four arguments give a period and three
// frames. The period is stored as given, while setModelAnimationSpeed derives it from a speed.
int load3DModelAnimated(lua_State* lua) {
  const int argc = checkArgumentCount(lua, 2, CountRule::AtLeast);
  const int32_t period = argTruncated(lua, 1);
  std::vector<std::string> frames;
  // The names are read before the model is created, so a name that fails its check leaves no
  // half-registered model behind.
  for (int i = 2; i <= argc; ++i) frames.push_back(argText(lua, i));
  Animated3DModel* model = new Animated3DModel(frames, MODEL_SCALE);
  model->animationPeriod = period;
  return pushHandle(lua, ScriptHandles::Kind::Model, model);
}

int draw3DModel(lua_State* lua) {
  checkArgumentCount(lua, 1);
  argModel(lua, 1)->draw();
  return 0;
}

int unload3DModel(lua_State* lua) {
  checkArgumentCount(lua, 1);
  Animated3DModel* model = argModel(lua, 1);
  // The handle leaves the registry before the object is deleted, so a script that uses it again
  // gets the stale-handle report, and the final release does not delete it a second time.
  scriptHandles().remove(ScriptHandles::Kind::Model, model);
  delete model;
  return 0;
}

// Speed and period are inverse: a speed of 100 stores a period of 1000, and a speed of 50 stores
// 2000. A negative speed gives a negative period.
int setModelAnimationSpeed(lua_State* lua) {
  checkArgumentCount(lua, 2);
  const float speed = argFloat(lua, 2);
  Animated3DModel* model = argModel(lua, 1);
  // A speed of 0 gives no finite period: the frame then changes at every draw.
  model->animationPeriod = scriptNumberTruncated(100000.f / speed);
  return 0;
}

// Only clears the playing flag; the period stays, so startModelAnimation resumes at the same
// speed.
int stopModelAnimation(lua_State* lua) {
  checkArgumentCount(lua, 1);
  argModel(lua, 1)->playing = false;
  return 0;
}

int startModelAnimation(lua_State* lua) {
  checkArgumentCount(lua, 1);
  argModel(lua, 1)->playing = true;
  return 0;
}

// ---- sprites and full-screen pictures --------------------------------------

int load2DSprite(lua_State* lua) {
  checkArgumentCount(lua, 1);
  return pushHandle(lua, ScriptHandles::Kind::Sprite, SpriteManager::createSprite(argText(lua, 1), 1));
}

// Moves the sprite for good, not just for this draw: the position stays set on the object until
// the next call that places it.
int draw2DSprite(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const int x = argTruncated(lua, 2);
  const int y = argTruncated(lua, 3);
  Sprite* sprite = argSprite(lua, 1);
  sprite->setPosition(x, y);
  sprite->draw();
  return 0;
}

int unload2DSprite(lua_State* lua) {
  checkArgumentCount(lua, 1);
  Sprite* sprite = argSprite(lua, 1);
  scriptHandles().remove(ScriptHandles::Kind::Sprite, sprite);
  // Sprites come from SpriteManager and go back to it, whereas models are deleted directly.
  SpriteManager::releaseSprite(sprite);
  return 0;
}

// Clears the screen and draws one picture in its middle, so whatever was drawn before in the frame
// is lost.
void drawCentredFullscreen(Sprite* sprite, bool stretched) {
  GLManager::clearScreen(COLOR_BLACK);
  const Int2 scene = scene2D().sceneSize;
  if (stretched) sprite->fitInside(scene);
  // Asked after the fitting, because the centring must use the size the picture now has on screen.
  const Int2 drawn = sprite->getDisplayedSize();
  const int halfW = static_cast<int>(drawn.x() / 2.0);
  const int halfH = static_cast<int>(drawn.y() / 2.0);
  const int halfSceneW = static_cast<int>(scene.x() / 2.0);
  const int halfSceneH = static_cast<int>(scene.y() / 2.0);
  // In an 800 by 600 scene a 320 by 200 picture lands at 400 - 160 = 240 and 300 - 100 = 200. A
  // picture wider than the scene gets a negative position and is cut equally on both sides.
  sprite->setPosition(halfSceneW - halfW, halfSceneH - halfH);
  sprite->draw();
  // The sprite is the script's own and may be drawn again by draw2DSprite, which sets no scale and
  // would otherwise show it stretched.
  if (stretched) sprite->setScale(1.f, 1.f);
  // Stays set until draw2DWorld clears it.
  scriptHost().fullscreenPictureDrawn = true;
}

int drawSpriteFullscreen(lua_State* lua) {
  checkArgumentCount(lua, 1);
  drawCentredFullscreen(argSprite(lua, 1), false);
  return 0;
}

int drawSpriteFullscreenStretched(lua_State* lua) {
  checkArgumentCount(lua, 1);
  drawCentredFullscreen(argSprite(lua, 1), true);
  return 0;
}

// ---- text --------------------------------------------------------------------

int drawText(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const std::string text = argText(lua, 1);
  scriptHost().font->drawText(Float2(1.f, 1.f), text.c_str(), argTruncated(lua, 2), argTruncated(lua, 3));
  return 0;
}

// Centres from the measured text: 200 wide in a scene 800 wide starts at 300. A text wider than
// the scene starts left of it, at a negative position.
int drawTextCenter(lua_State* lua) {
  checkArgumentCount(lua, 1);
  const std::string text = argText(lua, 1);
  Font& font = *scriptHost().font;
  const int w = font.getTextWidth(-1, text, 1.f);
  const int h = font.getPictureHeight();
  const Int2 scene = scene2D().sceneSize;
  font.drawText(Float2(1.f, 1.f), text.c_str(), (scene.x() - w) / 2, (scene.y() - h) / 2);
  return 0;
}

// ---- drawing position, colour and the world --------------------------------

// Later drawing is placed at the world point.
void placeDrawingAt(Float3 point) {
  glMatrixMode(GL_MODELVIEW);
  // Loading the view matrix replaces the current one, so earlier moves and rotations from the
  // script are dropped and the point is in world coordinates.
  glLoadMatrixf(scene3D().viewMatrix);
  glTranslatef(point.x(), point.y(), point.z());
}

int setCurrentPosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  placeDrawingAt(argFloat3(lua));
  return 0;
}

// Multiplies onto the current matrix instead of replacing it: repeated moves add up, and after a
// rotation the offset follows the turned axes. setCurrentPosition starts afresh.
int move3DPosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const Float3 offset = argFloat3(lua);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(offset.x(), offset.y(), offset.z());
  return 0;
}

int rotatePosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  glMatrixMode(GL_MODELVIEW);
  // Angles are in degrees. Each call multiplies on the right, so a vertex is turned about z first,
  // then y, then x; changing the order of these lines changes the result.
  glRotatef(argFloat(lua, 1), 1.f, 0.f, 0.f);
  glRotatef(argFloat(lua, 2), 0.f, 1.f, 0.f);
  glRotatef(argFloat(lua, 3), 0.f, 0.f, 1.f);
  return 0;
}

// "r < 256 && g < 256 ..." over the first count components.
std::string componentsCondition(int count, const char* bound) {
  static const char* const NAMES[] = {"r", "g", "b", "a"};
  std::string condition;
  for (int i = 0; i < count; ++i) condition += std::string(i > 0 ? " && " : "") + NAMES[i] + bound;
  return condition;
}

// The first count arguments as colour components (nearest), each 0 to 255;
// the upper bound is checked on all of them before the lower one. A
// component not read stays 255.
Color4 argColour(lua_State* lua, int count) {
  // The value array here and the name list in componentsCondition both hold four entries, so a
  // larger count would run past them.
  CHECK(count >= 1 && count <= 4);
  int32_t values[4] = {255, 255, 255, 255};
  for (int i = 0; i < count; ++i) values[i] = argNearest(lua, i + 1);
  // Judged after rounding, so 255.6 becomes 256 and is refused. For 300, -1, 0 the upper bound is
  // the one reported. The narrowing to bytes below relies on both checks.
  SCRIPT_CHECK_AS(std::all_of(values, values + count, [](int32_t v) { return v < 256; }),
                  componentsCondition(count, " < 256").c_str());
  SCRIPT_CHECK_AS(std::all_of(values, values + count, [](int32_t v) { return v >= 0; }),
                  componentsCondition(count, " >= 0").c_str());
  return Color4{static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]), static_cast<uint8_t>(values[2]),
                static_cast<uint8_t>(values[3])};
}

int setColor(lua_State* lua) {
  checkArgumentCount(lua, 4);
  const Color4 colour = argColour(lua, 4);
  glColor4ub(colour.r, colour.g, colour.b, colour.a);
  return 0;
}

// Sets the colour that clearBackground later fills the screen with. Only three components are
// read, so it is fully opaque.
int setFogColor(lua_State* lua) {
  checkArgumentCount(lua, 3);
  scriptHost().scriptFogColor = argColour(lua, 3);
  return 0;
}

int clearBackground(lua_State* lua) {
  checkArgumentCount(lua, 0);
  GLManager::clearScreen(scriptHost().scriptFogColor);
  return 0;
}

int draw3DWorld(lua_State* lua) {
  // The clock starts before the checks and stops after the draw calls return. The result is the
  // time spent issuing them, which may be less than the graphics card needs.
  const int64_t start = monotonicMicroseconds();
  checkArgumentCount(lua, 0);
  // The camera is placed first because drawing the world depends on the view being set up.
  world().placeCamera();
  world().draw();
  pushMicroseconds(lua, monotonicMicroseconds() - start);
  return 1;
}

int draw2DWorld(lua_State* lua) {
  const int64_t start = monotonicMicroseconds();
  checkArgumentCount(lua, 0);
  scene2D().beginDrawing();
  world().draw2D(getNbObjects(lua));
  // Cleared after the world is drawn, so only a full-screen picture drawn later than this call
  // leaves the flag set.
  scriptHost().fullscreenPictureDrawn = false;
  pushMicroseconds(lua, monotonicMicroseconds() - start);
  return 1;
}

// Any number that does not round to 0 turns the water on; nil or a missing value inside a count of
// one reads as 0 and turns it off.
int setWaterEnable(lua_State* lua) {
  checkArgumentCount(lua, 1);
  scriptHost().scriptWaterEnabled = argNearest(lua, 1) != 0;
  return 0;
}

// ---- sound -------------------------------------------------------------------

int loadSound(lua_State* lua) {
  checkArgumentCount(lua, 1);
  // The sound comes from the sound manager, and the script interface has no function to unload
  // one.
  return pushHandle(lua, ScriptHandles::Kind::Sound, scriptHost().soundManager->getSound(argText(lua, 1)));
}

int playSound(lua_State* lua) {
  checkArgumentCount(lua, 1);
  argSound(lua, 1)->play(false);
  return 0;
}

int isPlayingSound(lua_State* lua) {
  checkArgumentCount(lua, 1);
  pushFlag(lua, argSound(lua, 1)->isPlaying());
  return 1;
}

// ---- messages, checks, input and time ---------------------------------------

int print(lua_State* lua) {
  checkArgumentCount(lua, 1);
  std::string text;
  // Userdata is tested first and shown as its address in decimal, since lua_tostring gives nothing
  // for it.
  if (lua_islightuserdata(lua, 1) || lua_isuserdata(lua, 1)) {
    char address[32];
    std::snprintf(address, sizeof address, "%" PRIdPTR, reinterpret_cast<intptr_t>(lua_touserdata(lua, 1)));
    text = address;
  } else if (lua_isnumber(lua, 1)) {
    // lua_isnumber also accepts numeric strings, so both 3.7 and "3.7" print as 4.
    text = intToString(argNearest(lua, 1));
  } else {
    const char* value = lua_tostring(lua, 1);
    // Values without a text form print their type name, for instance "nil", "table" or "boolean".
    text = value != nullptr ? value : luaL_typename(lua, 1);
  }
  std::cout << "lua print: " << text << std::endl;
  return 0;
}

// The condition is a number that is nonzero when it holds; one that rounds to 0, such as 0.3,
// fails.
int assertCondition(lua_State* lua) {
  checkArgumentCount(lua, 1);
  if (argNearest(lua, 1) == 0)
    failScriptCheck(__DATE__, __FILE__, "lua_tointeger(lua, 1)", __LINE__, __TIME__,
                    "An assert condition into lua script was false.");
  return 0;
}

int isEditorMode(lua_State* lua) {
  checkArgumentCount(lua, 0);
  pushFlag(lua, world().editorMode);
  return 1;
}

int getKey(lua_State* lua) {
  checkArgumentCount(lua, 1);
  const std::string chars = argText(lua, 1);
  SCRIPT_CHECK(chars.size() == 1);
  // Without the unsigned cast a byte above 127 could become a negative index where char is signed:
  // 233 would turn into -23.
  const unsigned char code = static_cast<unsigned char>(chars[0]);
  pushFlag(lua, deviceManager->keyboardManager->keyDown[code]);
  return 1;
}

int getMouseInfos(lua_State* lua) {
  checkArgumentCount(lua, 0);
  // The fixed return of 5 is right only while the button array has three entries: three flags,
  // then x and y.
  for (bool down : deviceManager->mouseButtonDown) pushFlag(lua, down);
  lua_pushinteger(lua, deviceManager->mouseScenePosition.x());
  lua_pushinteger(lua, deviceManager->mouseScenePosition.y());
  return 5;
}

int getTime(lua_State* lua) {
  checkArgumentCount(lua, 0);
  lua_pushinteger(lua, getTimeMs());
  return 1;
}

// Takes any arguments and ignores them, as it always has and as the authors'
// guide says: a count check would end scripts that pass some.
int getPeriodDuration(lua_State* lua) {
  // Keeps the low 32 bits and reads them as signed, so 3000000000 would come out as -1294967296.
  lua_pushinteger(lua, static_cast<int32_t>(static_cast<uint32_t>(deviceManager->framePeriod)));
  return 1;
}

int getWindowSize(lua_State* lua) {
  checkArgumentCount(lua, 0);
  lua_pushinteger(lua, scene2D().sceneSize.x());
  lua_pushinteger(lua, scene2D().sceneSize.y());
  return 2;
}

int quitGame(lua_State* lua) {
  checkArgumentCount(lua, 0);
  // Only a request: the script keeps running after this call.
  scriptHost().quitRequested = true;
  return 0;
}

// Starts picking from the given point; manageCubeCreation is then polled for the outcome. In
// editor mode both leave the editor alone.
int startCubeCreation(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const Float3 point = argFloat3(lua);
  if (!world().editorMode) world().getEditor().startPick(point);
  return 0;
}

// Returns seven values: the confirmed flag, then the start cell and the current cell. All seven
// are pushed even when nothing is confirmed or editor mode is on, so the script must look at the
// flag first.
int manageCubeCreation(lua_State* lua) {
  checkArgumentCount(lua, 0);
  Int3 start;
  Int3 current;
  bool confirmed = false;
  if (!world().editorMode) confirmed = world().getEditor().pollCubeCreation(start, current);
  pushFlag(lua, confirmed);
  for (int i = 0; i < 3; ++i) lua_pushinteger(lua, start[i]);
  for (int i = 0; i < 3; ++i) lua_pushinteger(lua, current[i]);
  return 7;
}

// Takes two corner cells, in the order manageCubeCreation returns them, and a type. In editor
// mode, or when the corners span a flat box, nothing is created and the script gets no error.
int createCube(lua_State* lua) {
  checkArgumentCount(lua, 7);
  const Int3 a(argNearest(lua, 1), argNearest(lua, 2), argNearest(lua, 3));
  const Int3 b(argNearest(lua, 4), argNearest(lua, 5), argNearest(lua, 6));
  const int32_t type = argNearest(lua, 7);
  if (world().editorMode || CellBox::isFlat(a, b)) return 0;
  createZones(world().getIndexedWorld(), a, b, type);
  return 0;
}

int isCollidingPoint(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const Float3 point = argFloat3(lua);
  pushFlag(lua, world().collidesWithPoint(point));
  return 1;
}

int loadGame(lua_State* lua) {
  checkArgumentCount(lua, 1);
  // Keeps the name for later; a second call before the request is taken replaces the first.
  // saveGame works the same way with its own field.
  scriptHost().gameToLoad = argText(lua, 1);
  return 0;
}

int saveGame(lua_State* lua) {
  checkArgumentCount(lua, 1);
  scriptHost().gameToSave = argText(lua, 1);
  return 0;
}

// ---- global variables ---------------------------------------------------------

// A name is a string or a number (named by its decimal text).
std::string argVariableName(lua_State* lua) { return argText(lua, 1); }

// Unlike other numbers, a value must be one (nil is refused).
int argVariableValue(lua_State* lua) {
  // Checked here because lua_tonumber would quietly read nil as 0. Numeric strings still pass, and
  // fractions are dropped: 2.9 is stored as 2.
  SCRIPT_CHECK(lua_isnumber(lua, 2));
  return argTruncated(lua, 2);
}

int setGlobalVar(lua_State* lua) {
  checkArgumentCount(lua, 2);
  // Since numbers are named by their text, 5 and "5" mean the same variable.
  const std::string name = argVariableName(lua);
  scriptHost().globalVars[name] = argVariableValue(lua);
  return 0;
}

int getGlobalVar(lua_State* lua) {
  checkArgumentCount(lua, 1);
  const std::string name = argVariableName(lua);
  const auto& vars = scriptHost().globalVars;
  // Looked up with find, since indexing the map would add an entry for each name merely asked
  // about. An unset variable reads as 0.
  const auto found = vars.find(name);
  lua_pushinteger(lua, found == vars.end() ? 0 : found->second);
  return 1;
}

// Adds to a variable and returns its new value; an unset one counts as 0, so it starts at the
// delta.
int addToGlobalVar(lua_State* lua) {
  checkArgumentCount(lua, 2);
  const std::string name = argVariableName(lua);
  const int32_t delta = argVariableValue(lua);
  auto& vars = scriptHost().globalVars;
  const auto found = vars.find(name);
  // Wraps around in 32 bits, as the stored integers do.
  const int32_t value = found == vars.end()
                            ? delta
                            : static_cast<int32_t>(static_cast<uint32_t>(found->second) + static_cast<uint32_t>(delta));
  // The sum was made in unsigned arithmetic because signed overflow is undefined: 2147483647 plus
  // 1 is stored as -2147483648.
  vars[name] = value;
  lua_pushinteger(lua, value);
  return 1;
}

// ---- player and camera ---------------------------------------------------------

Player& player() { return world().getPlayer(); }
// Camera angles live here, but the camera distance is kept on the player, so the
// angle-and-distance functions touch both objects.
Camera& camera() { return scene3D().camera; }

void pushFloat3(lua_State* lua, Float3 v) {
  lua_pushnumber(lua, v.x());
  lua_pushnumber(lua, v.y());
  lua_pushnumber(lua, v.z());
}

int setPlayerPosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  player().setPosition(argFloat3(lua));
  return 0;
}

int getPlayerPosition(lua_State* lua) {
  checkArgumentCount(lua, 0, CountRule::NoneOnTheStack);
  pushFloat3(lua, player().getPosition());
  return 3;
}

// Scripts give speeds in hundredths of the engine's unit: 250 is stored as 2.5, and getPlayerSpeed
// multiplies by 100 again. The two factors must change together.
int setPlayerSpeed(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const float scale = 0.01f;
  player().speed = Float3(argFloat(lua, 1) * scale, argFloat(lua, 2) * scale, argFloat(lua, 3) * scale);
  return 0;
}

int getPlayerSpeed(lua_State* lua) {
  checkArgumentCount(lua, 0, CountRule::NoneOnTheStack);
  const Float3 speed = player().speed;
  pushFloat3(lua, Float3(speed.x() * 100.f, speed.y() * 100.f, speed.z() * 100.f));
  return 3;
}

// setPlayerMovementWalk, ...Car, ...Fly and ...None.
template <int32_t TYPE>
int setPlayerMovement(lua_State* lua) {
  checkArgumentCount(lua, 0);
  player().mvtType = TYPE;
  // Changing the movement type stops the player, so a script that wants a starting speed must set
  // it after this call.
  player().speed = Float3(0.f, 0.f, 0.f);
  return 0;
}

int getPlayerMovementType(lua_State* lua) {
  checkArgumentCount(lua, 0, CountRule::NoneOnTheStack);
  lua_pushinteger(lua, player().mvtType);
  return 1;
}

int setCameraAngleAndDistance(lua_State* lua) {
  checkArgumentCount(lua, 3);
  camera().setAngleX(argFloat(lua, 1));
  camera().setAngleY(argFloat(lua, 2));
  player().cameraDistance = argFloat(lua, 3);
  return 0;
}

int getCameraAngleAndDistance(lua_State* lua) {
  checkArgumentCount(lua, 0, CountRule::NoneOnTheStack);
  pushFloat3(lua, Float3(camera().angleX, camera().angleY, player().cameraDistance));
  return 3;
}

// ---- the current script object ----------------------------------------------

CustomObject& requireCurrentObject() {
  CustomObject* current = currentObject();
  SCRIPT_CHECK_AS(current != nullptr, "currentObject != NULL");
  return *current;
}

int getDistanceToPlayer(lua_State* lua) {
  checkArgumentCount(lua, 0);
  lua_pushnumber(lua, scriptHost().distanceToPlayer);
  return 1;
}

int getCurrentObjectPosition(lua_State* lua) {
  checkArgumentCount(lua, 0, CountRule::NoneOnTheStack);
  pushFloat3(lua, requireCurrentObject().position);
  return 3;
}

int setCurrentObjectPosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const Float3 position = argFloat3(lua);
  // Unlike the getter this works without a current object: the position is then only used to place
  // the drawing.
  if (CustomObject* current = currentObject()) current->position = position;
  placeDrawingAt(position);
  return 0;
}

// The current object's local variable 1 or 2.
using LocalVariable = float CustomObject::*;

// The member pointer is a template argument, so each local variable gets its own plain function
// that the table can hold.
template <LocalVariable VARIABLE>
int setObjectLocalVariable(lua_State* lua) {
  checkArgumentCount(lua, 1);
  const float value = argFloat(lua, 1);
  requireCurrentObject().*VARIABLE = value;
  return 0;
}

template <LocalVariable VARIABLE>
int getObjectLocalVariable(lua_State* lua) {
  checkArgumentCount(lua, 0, CountRule::NoneOnTheStack);
  lua_pushnumber(lua, requireCurrentObject().*VARIABLE);
  return 1;
}

// Every engine function runs inside this guard: under --watch a failed
// script check throws to it from wherever it is found, the objects of the
// function are destroyed as the exception passes, and the guard keeps the
// failure and returns no results. Nothing is thrown through Lua's frames
// and no longjmp passes over a C++ frame.
template <lua_CFunction FUNCTION>
int guarded(lua_State* lua) {
  try {
    return FUNCTION(lua);
  } catch (const ScriptCheckFailure& failure) {
    // The lookup uses the guarded function's own address, because that is what the table stores;
    // the bare FUNCTION would not be found. Returning 0 also drops any results pushed before the
    // failure.
    keepScriptCheckFailure(lua, scriptApiFunctionName(guarded<FUNCTION>), failure);
  }
  return 0;
}

// Pairs the global name a script calls with its guarded function.
struct ApiFunction {
  const char* name;
  lua_CFunction function;
};

// The registration order is part of the script interface.
const ApiFunction API_FUNCTIONS[] = {
    {"load3DModel", guarded<load3DModel>},
    {"load3DModelAnimated", guarded<load3DModelAnimated>},
    {"draw3DModel", guarded<draw3DModel>},
    {"unload3DModel", guarded<unload3DModel>},
    {"load2DSprite", guarded<load2DSprite>},
    {"draw2DSprite", guarded<draw2DSprite>},
    {"unload2DSprite", guarded<unload2DSprite>},
    {"drawText", guarded<drawText>},
    {"drawTextCenter", guarded<drawTextCenter>},
    {"print", guarded<print>},
    {"assert", guarded<assertCondition>},
    {"isEditorMode", guarded<isEditorMode>},
    {"getKey", guarded<getKey>},
    {"getMouseInfos", guarded<getMouseInfos>},
    {"getDistanceToPlayer", guarded<getDistanceToPlayer>},
    {"move3DPosition", guarded<move3DPosition>},
    {"getPeriodDuration", guarded<getPeriodDuration>},
    {"setGlobalVar", guarded<setGlobalVar>},
    {"getGlobalVar", guarded<getGlobalVar>},
    {"addToGlobalVar", guarded<addToGlobalVar>},
    {"getTime", guarded<getTime>},
    {"getWindowSize", guarded<getWindowSize>},
    {"quitGame", guarded<quitGame>},
    {"loadGame", guarded<loadGame>},
    {"saveGame", guarded<saveGame>},
    {"setPlayerPosition", guarded<setPlayerPosition>},
    {"getPlayerPosition", guarded<getPlayerPosition>},
    {"setPlayerSpeed", guarded<setPlayerSpeed>},
    {"getPlayerSpeed", guarded<getPlayerSpeed>},
    {"setCameraAngleAndDistance", guarded<setCameraAngleAndDistance>},
    {"getCameraAngleAndDistance", guarded<getCameraAngleAndDistance>},
    {"setCurrentPosition", guarded<setCurrentPosition>},
    {"rotatePosition", guarded<rotatePosition>},
    {"getCurrentObjectPosition", guarded<getCurrentObjectPosition>},
    {"setCurrentObjectPosition", guarded<setCurrentObjectPosition>},
    {"setModelAnimationSpeed", guarded<setModelAnimationSpeed>},
    {"stopModelAnimation", guarded<stopModelAnimation>},
    {"startModelAnimation", guarded<startModelAnimation>},
    {"setPlayerMovementWalk", guarded<setPlayerMovement<MVT_TYPE_WALK>>},
    {"setPlayerMovementCar", guarded<setPlayerMovement<MVT_TYPE_CAR>>},
    {"setPlayerMovementFly", guarded<setPlayerMovement<MVT_TYPE_FLY>>},
    {"setPlayerMovementNone", guarded<setPlayerMovement<MVT_TYPE_NONE>>},
    {"getPlayerMovementType", guarded<getPlayerMovementType>},
    {"setObjectLocalVariable1", guarded<setObjectLocalVariable<&CustomObject::localVariable1>>},
    {"setObjectLocalVariable2", guarded<setObjectLocalVariable<&CustomObject::localVariable2>>},
    {"getObjectLocalVariable1", guarded<getObjectLocalVariable<&CustomObject::localVariable1>>},
    {"getObjectLocalVariable2", guarded<getObjectLocalVariable<&CustomObject::localVariable2>>},
    {"loadSound", guarded<loadSound>},
    {"playSound", guarded<playSound>},
    {"isPlayingSound", guarded<isPlayingSound>},
    {"setColor", guarded<setColor>},
    {"setFogColor", guarded<setFogColor>},
    {"drawSpriteFullscreen", guarded<drawSpriteFullscreen>},
    {"drawSpriteFullscreenStretched", guarded<drawSpriteFullscreenStretched>},
    {"clearBackground", guarded<clearBackground>},
    {"draw2DWorld", guarded<draw2DWorld>},
    {"draw3DWorld", guarded<draw3DWorld>},
    {"setWaterEnable", guarded<setWaterEnable>},
    {"startCubeCreation", guarded<startCubeCreation>},
    {"manageCubeCreation", guarded<manageCubeCreation>},
    {"createCube", guarded<createCube>},
    {"isCollidingPoint", guarded<isCollidingPoint>},
};
// Stops the build when an entry is added or removed without changing this count.
static_assert(sizeof(API_FUNCTIONS) / sizeof(API_FUNCTIONS[0]) == 62, "the script API has 62 functions");

}  // namespace

// Frees the models and sprites the script never unloaded and returns their number: two models and
// one sprite give 3. Sounds stay untouched. Handles the script still holds must not be used
// afterwards.
int releaseScriptModelsAndSprites() {
  int released = 0;
  for (const void* model : scriptHandles().takeAll(ScriptHandles::Kind::Model)) {
    delete static_cast<const Animated3DModel*>(model);
    ++released;
  }
  for (const void* sprite : scriptHandles().takeAll(ScriptHandles::Kind::Sprite)) {
    // The registry hands out const pointers, while releaseSprite takes a mutable one, hence the
    // cast. It is the same way back as in unload2DSprite.
    SpriteManager::releaseSprite(const_cast<Sprite*>(static_cast<const Sprite*>(sprite)));
    ++released;
  }
  return released;
}

void registerScriptApi(lua_State* lua) {
  // lua_register sets globals, so the entries named print and assert replace whatever globals had
  // those names before.
  for (const ApiFunction& entry : API_FUNCTIONS) lua_register(lua, entry.name, entry.function);
}

// Finds a function by address with a linear search, which guarded needs only after a failure. A
// function that is not in the table gives null.
const char* scriptApiFunctionName(lua_CFunction function) {
  for (const ApiFunction& entry : API_FUNCTIONS)
    if (entry.function == function) return entry.name;
  return nullptr;
}

// Lists the names in registration order. The pointers refer to string literals, so they stay valid
// after the vector is gone.
std::vector<const char*> scriptApiFunctionNames() {
  std::vector<const char*> names;
  for (const ApiFunction& entry : API_FUNCTIONS) names.push_back(entry.name);
  return names;
}
