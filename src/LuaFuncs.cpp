/*
 * Gives Lua scripts their engine functions: registerScriptApi makes each entry of API_FUNCTIONS a
 * global. A function typically checks its argument count, converts the arguments with the arg
 * readers, calls the engine and returns how many results it pushed. Sprites and sounds travel as
 * light userdata, and scriptHandles() remembers which pointers were handed out, so that a pointer
 * is accepted back only while it is listed. A wrong count or handle ends in the fatal report, not
 * in a Lua error. Settings and flags that outlast a call are kept in scriptHost().
 */
#include "LuaFuncs.h"

#include "Clock.h"
#include "DeviceManager.h"
#include "Fatal.h"
#include "Font.h"
#include "KeyboardManager.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "SoundManager.h"
#include "Sound_Abstract.h"
#include "ScriptHandles.h"
#include "ScriptHost.h"
#include "ScriptNumbers.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "Support.h"
#include "World.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <GL/glew.h>

#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>

ScriptHandles& scriptHandles() {
  static ScriptHandles handles;
  return handles;
}

void reportScriptError(lua_State* lua, const char* functionName, bool inFile) {
  CHECK(functionName != NULL);
  // The error value must be on top of the stack. lua_tostring gives NULL for a table or nil, which
  // must not reach the string addition below.
  const char* error = lua_tostring(lua, -1);
  std::string message = std::string("lua ('") + (inFile ? "in file " : "calling function ") + functionName +
                        "'): " + (error != nullptr ? error : "(error object is not a string)");
  FAIL(message.c_str());
}

namespace {

// ---- argument readers ------------------------------------------------------

void checkArgumentCount(lua_State* lua, int expected) {
  const int argc = lua_gettop(lua);
  if (argc == expected) return;
  const std::string condition = "argc == " + intToString(expected);
  fatalError(__DATE__, __FILE__, condition.c_str(), __LINE__, __TIME__, nullptr);
}


// These three check no type: lua_tonumber converts a numeric string and gives 0 for anything else
// that is not a number, so nil or a boolean reads as 0.
float argFloat(lua_State* lua, int index) { return scriptNumberToFloat(lua_tonumber(lua, index)); }
int argTruncated(lua_State* lua, int index) { return scriptNumberTruncated(lua_tonumber(lua, index)); }
int argNearest(lua_State* lua, int index) { return scriptNumberNearest(lua_tonumber(lua, index)); }

std::string argText(lua_State* lua, int index) {
  size_t length = 0;
  // The length comes along because a Lua string may contain zero bytes. A number is accepted too:
  // lua_tolstring turns the stack slot itself into a string.
  const char* text = lua_tolstring(lua, index, &length);
  if (text == nullptr) {
    const std::string condition = "lua_isstring(lua, " + intToString(index) + ")";
    fatalError(__DATE__, __FILE__, condition.c_str(), __LINE__, __TIME__, nullptr);
  }
  return std::string(text, length);
}

// lua_touserdata gives NULL for a value that is not userdata, and a pointer not listed as a sprite
// is replaced by null, so both stop at the CHECK before the cast. A sprite already unloaded is
// refused this way too.
Sprite* argSprite(lua_State* lua, int index) {
  void* spritep = lua_touserdata(lua, index);
  if (!scriptHandles().contains(ScriptHandles::Kind::Sprite, spritep)) spritep = nullptr;
  CHECK(spritep != 0);
  return static_cast<Sprite*>(spritep);
}

// Works like argSprite, but with the sound list.
Sound_Abstract* argSound(lua_State* lua, int index) {
  void* soundp = lua_touserdata(lua, index);
  if (!scriptHandles().contains(ScriptHandles::Kind::Sound, soundp)) soundp = nullptr;
  CHECK(soundp != 0);
  return static_cast<Sound_Abstract*>(soundp);
}

void pushMicroseconds(lua_State* lua, int64_t microseconds) {
  lua_pushnumber(lua, static_cast<lua_Number>(microseconds));
}

World& world() {
  World* current = scriptHost().world;
  CHECK(current != NULL);
  return *current;
}

// These two dereference without a check, so deviceManager and its scenes must exist before a
// script draws.
Scene2D& scene2D() { return *deviceManager->scene2D; }
Scene3D& scene3D() { return *deviceManager->scene3D; }

// A function whose engine part is not part of this build yet: it says so
// instead of doing nothing.
int notAvailable(lua_State* lua, const char* name) {
  (void)lua;
  const std::string message = std::string(name) + " is not available in this version of the engine";
  FAIL(message.c_str());
}

// ---- sprites and full-screen pictures --------------------------------------

int load2DSprite(lua_State* lua) {
  checkArgumentCount(lua, 1);
  Sprite* sprite = SpriteManager::createSprite(argText(lua, 1), 1);
  // Without this entry argSprite would refuse the pointer when the script passes it back.
  scriptHandles().add(ScriptHandles::Kind::Sprite, sprite);
  lua_pushlightuserdata(lua, sprite);
  return 1;
}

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
  // Taken off the list before the release, so a script that keeps the pointer and uses it again is
  // stopped by argSprite instead of reaching a released sprite.
  scriptHandles().remove(ScriptHandles::Kind::Sprite, sprite);
  SpriteManager::releaseSprite(sprite);
  return 0;
}

// Centres the sprite by halves: a 200 x 100 picture in an 800 x 600 scene goes to 400 - 100 = 300
// and 300 - 50 = 250. A picture wider than the scene gets a negative x, 1000 in 800 giving -100,
// and so sticks out equally on both sides.
void drawCentredFullscreen(Sprite* sprite, bool stretched) {
  GLManager::clearScreen(COLOR_BLACK);
  const Int2 scene = scene2D().sceneSize;
  // Fitting comes before the size is read, since it changes the displayed size used for centring.
  if (stretched) sprite->fitInside(scene);
  const Int2 drawn = sprite->getDisplayedSize();
  const int halfW = static_cast<int>(drawn.x() / 2.0);
  const int halfH = static_cast<int>(drawn.y() / 2.0);
  const int halfSceneW = static_cast<int>(scene.x() / 2.0);
  const int halfSceneH = static_cast<int>(scene.y() / 2.0);
  sprite->setPosition(halfSceneW - halfW, halfSceneH - halfH);
  sprite->draw();
  // The scale belongs to the sprite, so left in place it would also apply to a later draw2DSprite.
  // It goes back to 1, whatever it was before.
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

int drawTextCenter(lua_State* lua) {
  checkArgumentCount(lua, 1);
  const std::string text = argText(lua, 1);
  Font& font = *scriptHost().font;
  const int w = font.getTextWidth(-1, text, 1.f);
  const int h = font.getPictureHeight();
  const Int2 scene = scene2D().sceneSize;
  // Here the difference is halved: a text 120 wide in a scene 800 wide starts at (800 - 120) / 2 =
  // 340.
  font.drawText(Float2(1.f, 1.f), text.c_str(), (scene.x() - w) / 2, (scene.y() - h) / 2);
  return 0;
}

// ---- drawing position, colour and the world --------------------------------

int setCurrentPosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  glMatrixMode(GL_MODELVIEW);
  // Loading the view matrix drops earlier moves and rotations, so the position is counted from the
  // world origin; move3DPosition and rotatePosition add to whatever matrix is current.
  glLoadMatrixf(scene3D().viewMatrix);
  glTranslatef(argFloat(lua, 1), argFloat(lua, 2), argFloat(lua, 3));
  return 0;
}

int move3DPosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(argFloat(lua, 1), argFloat(lua, 2), argFloat(lua, 3));
  return 0;
}

int rotatePosition(lua_State* lua) {
  checkArgumentCount(lua, 3);
  glMatrixMode(GL_MODELVIEW);
  // The angles are in degrees. OpenGL multiplies each rotation on the right, so a vertex is turned
  // about z first, then y, then x.
  glRotatef(argFloat(lua, 1), 1.f, 0.f, 0.f);
  glRotatef(argFloat(lua, 2), 0.f, 1.f, 0.f);
  glRotatef(argFloat(lua, 3), 0.f, 0.f, 1.f);
  return 0;
}

int setColor(lua_State* lua) {
  checkArgumentCount(lua, 4);
  const int r = argNearest(lua, 1);
  const int g = argNearest(lua, 2);
  const int b = argNearest(lua, 3);
  const int a = argNearest(lua, 4);
  // Checked before the narrowing casts, which would turn 256 into 0 and -1 into 255.
  CHECK(r < 256 && g < 256 && b < 256 && a < 256);
  CHECK(r >= 0 && g >= 0 && b >= 0 && a >= 0);
  glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b),
             static_cast<GLubyte>(a));
  return 0;
}

int setFogColor(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const int r = argNearest(lua, 1);
  const int g = argNearest(lua, 2);
  const int b = argNearest(lua, 3);
  CHECK(r < 256 && g < 256 && b < 256);
  CHECK(r >= 0 && g >= 0 && b >= 0);
  // Only stored here; clearBackground uses it. The alpha is fixed at 255, as the script passes
  // three components.
  scriptHost().scriptFogColor =
      Color4{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
  return 0;
}

int clearBackground(lua_State* lua) {
  checkArgumentCount(lua, 0);
  GLManager::clearScreen(scriptHost().scriptFogColor);
  return 0;
}

int draw3DWorld(lua_State* lua) {
  const int64_t start = monotonicMicroseconds();
  checkArgumentCount(lua, 0);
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
  scriptHost().fullscreenPictureDrawn = false;
  pushMicroseconds(lua, monotonicMicroseconds() - start);
  return 1;
}

int setWaterEnable(lua_State* lua) {
  checkArgumentCount(lua, 1);
  scriptHost().scriptWaterEnabled = argNearest(lua, 1) != 0;
  return 0;
}

// ---- sound -------------------------------------------------------------------

int loadSound(lua_State* lua) {
  checkArgumentCount(lua, 1);
  Sound_Abstract* sound = scriptHost().soundManager->getSound(argText(lua, 1));
  // The script API has no function that takes a sound off the list again, unlike unload2DSprite
  // for sprites.
  scriptHandles().add(ScriptHandles::Kind::Sound, sound);
  lua_pushlightuserdata(lua, sound);
  return 1;
}

int playSound(lua_State* lua) {
  checkArgumentCount(lua, 1);
  argSound(lua, 1)->play(false);
  return 0;
}

int isPlayingSound(lua_State* lua) {
  checkArgumentCount(lua, 1);
  // Yes and no go back as 1 and 0. In Lua 0 counts as true, so a script has to compare the result
  // with 0 or 1.
  lua_pushinteger(lua, argSound(lua, 1)->isPlaying() ? 1 : 0);
  return 1;
}

// ---- messages, checks, input and time ---------------------------------------

int print(lua_State* lua) {
  checkArgumentCount(lua, 1);
  std::string text;
  // Userdata is tested first, because lua_tostring would give NULL for it; the address is printed
  // as a decimal number.
  if (lua_islightuserdata(lua, 1) || lua_isuserdata(lua, 1)) {
    char address[32];
    std::snprintf(address, sizeof address, "%" PRIdPTR,
                  reinterpret_cast<intptr_t>(lua_touserdata(lua, 1)));
    text = address;
  } else if (lua_isnumber(lua, 1)) {
    // lua_isnumber also accepts numeric strings, so the string 007 is printed as 7.
    text = intToString(argNearest(lua, 1));
  } else {
    const char* value = lua_tostring(lua, 1);
    // nil, booleans and tables give NULL above and print their type name.
    text = value != nullptr ? value : luaL_typename(lua, 1);
  }
  std::cout << "lua print: " << text << std::endl;
  return 0;
}

int assertCondition(lua_State* lua) {
  checkArgumentCount(lua, 1);
  // The script passes a number; nil, false and also true read as 0 and so count as a failed
  // condition.
  if (argNearest(lua, 1) == 0)
    fatalError(__DATE__, __FILE__, "lua_tointeger(lua, 1)", __LINE__, __TIME__,
               "An assert condition into lua script was false.");
  return 0;
}

int isEditorMode(lua_State* lua) {
  checkArgumentCount(lua, 0);
  lua_pushnumber(lua, world().editorMode ? 1 : 0);
  return 1;
}

int getKey(lua_State* lua) {
  checkArgumentCount(lua, 1);
  const std::string chars = argText(lua, 1);
  CHECK(chars.size() == 1);
  // Plain char may be signed, and a byte above 127 would then give a negative index: -23 becomes
  // 233.
  const unsigned char code = static_cast<unsigned char>(chars[0]);
  lua_pushinteger(lua, deviceManager->keyboardManager->keyDown[code] ? 1 : 0);
  return 1;
}

int getMouseInfos(lua_State* lua) {
  checkArgumentCount(lua, 0);
  for (bool down : deviceManager->mouseButtonDown) lua_pushinteger(lua, down ? 1 : 0);
  lua_pushinteger(lua, deviceManager->mouseScenePosition.x());
  lua_pushinteger(lua, deviceManager->mouseScenePosition.y());
  // Three buttons and two coordinates, x before y. The count is fixed, so it has to follow the
  // size of mouseButtonDown; Lua takes only the topmost results.
  return 5;
}

int getTime(lua_State* lua) {
  checkArgumentCount(lua, 0);
  lua_pushinteger(lua, getTimeMs());
  return 1;
}

int getPeriodDuration(lua_State* lua) {
  // The argument count is not checked here, so extra arguments are ignored.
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
  scriptHost().quitRequested = true;
  return 0;
}

int isCollidingPoint(lua_State* lua) {
  checkArgumentCount(lua, 3);
  const Float3 point(argFloat(lua, 1), argFloat(lua, 2), argFloat(lua, 3));
  lua_pushnumber(lua, world().collidesWithPoint(point) ? 1 : 0);
  return 1;
}

// ---- functions of parts still to come ---------------------------------------

#define NOT_AVAILABLE(name) \
  int name(lua_State* lua) { return notAvailable(lua, #name); }

// Calling one of these stops with a message that names the function, thanks to #name; a missing
// global would only give Lua's error about calling a nil value.
NOT_AVAILABLE(load3DModel)
NOT_AVAILABLE(load3DModelAnimated)
NOT_AVAILABLE(draw3DModel)
NOT_AVAILABLE(unload3DModel)
NOT_AVAILABLE(setModelAnimationSpeed)
NOT_AVAILABLE(stopModelAnimation)
NOT_AVAILABLE(startModelAnimation)
NOT_AVAILABLE(getDistanceToPlayer)
NOT_AVAILABLE(setGlobalVar)
NOT_AVAILABLE(getGlobalVar)
NOT_AVAILABLE(addToGlobalVar)
NOT_AVAILABLE(loadGame)
NOT_AVAILABLE(saveGame)
NOT_AVAILABLE(setPlayerPosition)
NOT_AVAILABLE(getPlayerPosition)
NOT_AVAILABLE(setPlayerSpeed)
NOT_AVAILABLE(getPlayerSpeed)
NOT_AVAILABLE(setCameraAngleAndDistance)
NOT_AVAILABLE(getCameraAngleAndDistance)
NOT_AVAILABLE(getCurrentObjectPosition)
NOT_AVAILABLE(setCurrentObjectPosition)
NOT_AVAILABLE(setPlayerMovementWalk)
NOT_AVAILABLE(setPlayerMovementCar)
NOT_AVAILABLE(setPlayerMovementFly)
NOT_AVAILABLE(setPlayerMovementNone)
NOT_AVAILABLE(getPlayerMovementType)
NOT_AVAILABLE(setObjectLocalVariable1)
NOT_AVAILABLE(setObjectLocalVariable2)
NOT_AVAILABLE(getObjectLocalVariable1)
NOT_AVAILABLE(getObjectLocalVariable2)
NOT_AVAILABLE(startCubeCreation)
NOT_AVAILABLE(manageCubeCreation)
NOT_AVAILABLE(createCube)

#undef NOT_AVAILABLE

struct ApiFunction {
  const char* name;
  lua_CFunction function;
};

// The registration order is part of the script interface.
const ApiFunction API_FUNCTIONS[] = {
    {"load3DModel", load3DModel},
    {"load3DModelAnimated", load3DModelAnimated},
    {"draw3DModel", draw3DModel},
    {"unload3DModel", unload3DModel},
    {"load2DSprite", load2DSprite},
    {"draw2DSprite", draw2DSprite},
    {"unload2DSprite", unload2DSprite},
    {"drawText", drawText},
    {"drawTextCenter", drawTextCenter},
    {"print", print},
    {"assert", assertCondition},
    {"isEditorMode", isEditorMode},
    {"getKey", getKey},
    {"getMouseInfos", getMouseInfos},
    {"getDistanceToPlayer", getDistanceToPlayer},
    {"move3DPosition", move3DPosition},
    {"getPeriodDuration", getPeriodDuration},
    {"setGlobalVar", setGlobalVar},
    {"getGlobalVar", getGlobalVar},
    {"addToGlobalVar", addToGlobalVar},
    {"getTime", getTime},
    {"getWindowSize", getWindowSize},
    {"quitGame", quitGame},
    {"loadGame", loadGame},
    {"saveGame", saveGame},
    {"setPlayerPosition", setPlayerPosition},
    {"getPlayerPosition", getPlayerPosition},
    {"setPlayerSpeed", setPlayerSpeed},
    {"getPlayerSpeed", getPlayerSpeed},
    {"setCameraAngleAndDistance", setCameraAngleAndDistance},
    {"getCameraAngleAndDistance", getCameraAngleAndDistance},
    {"setCurrentPosition", setCurrentPosition},
    {"rotatePosition", rotatePosition},
    {"getCurrentObjectPosition", getCurrentObjectPosition},
    {"setCurrentObjectPosition", setCurrentObjectPosition},
    {"setModelAnimationSpeed", setModelAnimationSpeed},
    {"stopModelAnimation", stopModelAnimation},
    {"startModelAnimation", startModelAnimation},
    {"setPlayerMovementWalk", setPlayerMovementWalk},
    {"setPlayerMovementCar", setPlayerMovementCar},
    {"setPlayerMovementFly", setPlayerMovementFly},
    {"setPlayerMovementNone", setPlayerMovementNone},
    {"getPlayerMovementType", getPlayerMovementType},
    {"setObjectLocalVariable1", setObjectLocalVariable1},
    {"setObjectLocalVariable2", setObjectLocalVariable2},
    {"getObjectLocalVariable1", getObjectLocalVariable1},
    {"getObjectLocalVariable2", getObjectLocalVariable2},
    {"loadSound", loadSound},
    {"playSound", playSound},
    {"isPlayingSound", isPlayingSound},
    {"setColor", setColor},
    {"setFogColor", setFogColor},
    {"drawSpriteFullscreen", drawSpriteFullscreen},
    {"drawSpriteFullscreenStretched", drawSpriteFullscreenStretched},
    {"clearBackground", clearBackground},
    {"draw2DWorld", draw2DWorld},
    {"draw3DWorld", draw3DWorld},
    {"setWaterEnable", setWaterEnable},
    {"startCubeCreation", startCubeCreation},
    {"manageCubeCreation", manageCubeCreation},
    {"createCube", createCube},
    {"isCollidingPoint", isCollidingPoint},
};
// Adding or removing a function means changing this number as well.
static_assert(sizeof(API_FUNCTIONS) / sizeof(API_FUNCTIONS[0]) == 62, "the script API has 62 functions");

}  // namespace

void registerScriptApi(lua_State* lua) {
  // lua_register replaces a global of the same name, so print and assert take the place of the Lua
  // base library's if that was opened before.
  for (const ApiFunction& entry : API_FUNCTIONS) lua_register(lua, entry.name, entry.function);
}
