/*
 * Runs the game from start to shutdown: it builds the device, sounds, font, menus and world, then
 * loads the script that drives them. Each frame presents the last one, reloads a changed script
 * when watching, hands out the queued keys and mouse events, runs the script pass and draws the
 * menus on top. Two menu flags decide whether input goes to a menu or to the world. A stopped
 * script closes the way to the world and the script pass, while the menus keep working. Much state
 * is shared through the device manager and the script host.
 */
#include "app/GameApp.h"

#include "actors/Player.h"
#include "app/GameMenus.h"
#include "core/Fatal.h"
#include "editor/Editor3D.h"
#include "gl/DeviceManager.h"
#include "gl/Scene2D.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"
#include "input/KeyboardManager.h"
#include "script/GameSave.h"
#include "script/LuaFuncs.h"
#include "script/ScriptHost.h"
#include "script/ScriptObjects.h"
#include "sound/SoundManager.h"
#include "text/Font.h"
#include "world/CubeZone.h"
#include "world/IndexedWorld.h"
#include "world/World.h"
#include "world/WorldIndexator.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>

namespace {

constexpr int KEY_ESCAPE = 27;
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
constexpr int BANNER_X = 155;
constexpr int BANNER_Y = 100;
const char* const BANNER_TEXT = "Engine made by Marvane, version 0.22";

// tolower for the whole key code space (codes above 255 stay as they are).
int lowerKey(int key) { return key >= 0 && key <= 255 ? std::tolower(key) : key; }

void setColor(Color4 c) { glColor4ub(c.r, c.g, c.b, c.a); }

}  // namespace

// Streams print six significant digits by default: a period of 16000 gives "FPS: 62.5".
std::string frameRateText(long long framePeriodMicros) {
  std::ostringstream text;
  text << "FPS: " << 1000000.f / static_cast<float>(framePeriodMicros) << "\n";
  return text.str();
}

// An unset memory switch leaves the default budget of ScriptLimits in place. With 0.5 megabytes
// the result is 524288 bytes.
ScriptLimits scriptLimitsOf(const CommandLine& commandLine) {
  ScriptLimits limits;
  limits.timeLimitSeconds = commandLine.scriptTimeLimitSeconds;
  if (commandLine.scriptMemoryLimitMb) {
    // At least one byte; past the address space is as good as none.
    const double bytes = std::ceil(*commandLine.scriptMemoryLimitMb * 1048576.0);
    // Converting a double beyond the range of size_t is undefined, so values from 1.8e19, just
    // under 2^64, become SIZE_MAX before any cast.
    limits.memoryLimitBytes = bytes >= 1.8e19 ? SIZE_MAX : std::max<size_t>(1, static_cast<size_t>(bytes));
  }
  return limits;
}

// The order matters: the font and sprites need the device, the world takes the font and the sound
// manager, and the script comes last because loading it already runs its lua_onInitGame against
// the world and the object hooks.
GameApp::GameApp(const std::string& programPath, const CommandLine& commandLine_)
    : commandLine(commandLine_), scriptLimits(scriptLimitsOf(commandLine_)), scriptFile(SCRIPT_FILE_NAME) {
  std::cout << "================ Initializing ..." << std::endl;
  DeviceManager::create(programPath, "", WINDOW_WIDTH, WINDOW_HEIGHT, commandLine.fullscreen);
  soundManager = std::make_unique<SoundManager>(programPath);
  font = std::make_unique<Font>(deviceManager);
  deviceManager->scene2D->followsWindow = true;
  // The system pointer is hidden; drawMenus draws spriteMouse in its place.
  glutSetCursor(GLUT_CURSOR_NONE);
  spriteMainMenu = SpriteManager::createSprite("menus/main_menu.png", 1);
  spriteOptionsMenu = SpriteManager::createSprite("menus/options_menu.png", 1);
  spriteMouse = SpriteManager::createSprite("menus/menu_mouse.png", 1);
  spriteMainMenu->setPosition(0, 0);
  spriteOptionsMenu->setPosition(0, 0);
  world = std::make_unique<World>(font.get(), soundManager.get());
  customObjectHooks = &scriptObjects();
  reloadScript();
  std::cout << "================ Initialized, first draw ..." << std::endl;
}

GameApp::~GameApp() {
  // Read before uninitScript, which clears the script error and drops the state.
  const bool stopped = scriptStopped();
  uninitScript();
  if (stopped) releaseScriptLeftovers();
  SpriteManager::releaseSprite(spriteMainMenu);
  SpriteManager::releaseSprite(spriteOptionsMenu);
  SpriteManager::releaseSprite(spriteMouse);
  customObjectHooks = nullptr;
  // The world was given plain pointers to the font and the sound manager, so it goes before them;
  // the device goes last, after what was made with it.
  world.reset();
  soundManager.reset();
  font.reset();
  DeviceManager::destroy();
}

bool GameApp::isCubeTypeDialogOpen() const { return world != nullptr && world->getEditor().takesEveryKey(); }

bool GameApp::isEditorMode() const { return world != nullptr && world->editorMode; }

// Replaces the running script with a fresh state; also used for the first load, when there is no
// old state to end. The old script is ended completely before the new one is created, so its
// lua_onUninitGame cannot touch what the new one loads.
void GameApp::reloadScript() {
  std::cout << "==== Reload script file" << std::endl;
  ScriptHost& host = scriptHost();
  host.keepScriptErrors = commandLine.watch;
  // Taken before the load: a change while it runs reloads again.
  if (commandLine.watch) scriptFile.remember();
  uninitScript();
  if (commandLine.watch) releaseScriptLeftovers();
  // On the first load uninitScript returns before its own clearing, so the error is cleared here
  // too. Dropping the picture lets runFrame capture a new one at the next stop.
  host.scriptError.clear();
  scriptErrorScreen.clear();
  scriptState = createScriptState(soundManager.get(), font.get(), scriptLimits);
  host.world = world.get();
  callGameCallback(scriptState->get(), "lua_onInitGame");
  // Stays false when loading or lua_onInitGame stopped the script, and uninitScript then skips
  // lua_onUninitGame.
  scriptStarted = !scriptStopped();
  std::cout << "==== Script file reloaded" << std::endl;
}

void GameApp::releaseScriptLeftovers() {
  const int released = releaseScriptModelsAndSprites();
  if (released > 0)
    std::cout << "==== Gave back " << released << " models and sprites the old script still held" << std::endl;
}

// Ends the present script and does nothing when there is none, so calling it twice is harmless.
// The callback comes first because it needs the state and the host's values; the host is emptied
// before the state is destroyed, since the host lives on into the next script.
void GameApp::uninitScript() {
  if (scriptState == nullptr) return;
  ScriptHost& host = scriptHost();
  // A script stopped by an error after its start still ends its game, so
  // it can give back what it loaded; an error there is shown on the
  // console only. One whose start failed is not ended: what it holds is
  // given back by releaseScriptLeftovers.
  host.scriptError.clear();
  if (scriptStarted) callGameCallback(scriptState->get(), "lua_onUninitGame");
  scriptObjects().beginPass();
  scriptObjects().endPass();
  host.scriptError.clear();
  host.globalVars.clear();
  host.objectScript = nullptr;
  scriptState.reset();
  scriptStarted = false;
}

int GameApp::getNbObjectTypes() { return getNbObjects(scriptState->get()); }

// Drops the geometry even when the setting is unchanged, so choosing the same item again also
// costs a rebuild.
void GameApp::setShadowsEnabled(bool enabled) {
  shadowsEnabled = enabled;
  world->getIndexedWorld().getWorldIndexator().dropAllGeometry();
}

void GameApp::runFrame() {
  deviceManager->nextFrame();
  // The frame that stopped the script has just been presented (what it drew
  // up to the error): the picture under the error text.
  if (scriptStopped() && !scriptErrorScreen.hasPicture()) scriptErrorScreen.capture();
  if (commandLine.watch && scriptFile.changed()) reloadScript();

  // Copies: a handler may run a long operation that pumps events itself.
  const KeyboardManager& keyboard = *deviceManager->keyboardManager;
  const std::vector<int> keys = keyboard.keysPressed;
  const std::vector<KeyFlags> heldAtKeys = keyboard.keyDownAtPress;
  CHECK(keys.size() == heldAtKeys.size());
  // Each key goes with the held-key flags at the same index, so the two lists must have equal
  // length.
  for (size_t i = 0; i < keys.size(); ++i) handleKey(keys[i], heldAtKeys[i]);

  const std::vector<MouseEvent> events = deviceManager->mouseEvents;
  const std::vector<MouseButtonFlags> heldAtEvents = deviceManager->mouseButtonsAtEvent;
  CHECK(events.size() == heldAtEvents.size());
  for (size_t i = 0; i < events.size(); ++i) handleMouse(events[i], heldAtEvents[i]);

  if (!scriptStopped()) runScriptPass();
  // Tested again, not as an else, because the pass above may have just stopped the script. In that
  // frame there is no picture yet and nothing is drawn over it; the next frame captures it and
  // shows the error.
  if (scriptStopped()) drawScriptError();

  drawMenus();
  if (scriptHost().quitRequested) isRunning = false;
}

// The budget call lasts until this method returns, so everything below counts as one script call.
// Loading comes before saving: with both requested, the save is written after the load.
void GameApp::runScriptPass() {
  ScriptBudget::Call pass(scriptState->get());
  ScriptHost& host = scriptHost();
  host.world = world.get();
  world->update(scriptState->get());
  loadGameFile(takeGameToLoad());
  saveGameFile(takeGameToSave());

  // Copied after a load and before lua_loop, so a water or fog value that lua_loop sets passes
  // through here in the next pass.
  world->waterEnabled = host.scriptWaterEnabled;
  world->fogColor = host.scriptFogColor;
  callGameCallback(scriptState->get(), "lua_loop");
}

void GameApp::drawScriptError() {
  if (scriptErrorScreen.hasPicture()) scriptErrorScreen.draw(*font, scriptHost().scriptError);
}

// Moves between the menus and the world. In the main menu Escape returns to the game and 'q'
// quits; in the options menu any key goes back to the main menu. Neither menu lets a key through
// to the world.
void GameApp::handleKey(int key, const KeyFlags& heldAtPress) {
  const int lowered = lowerKey(key);
  if (isInMainMenu) {
    if (lowered == KEY_ESCAPE && !isCubeTypeDialogOpen()) {
      isInMainMenu = false;
      isInOptionsMenu = false;
    }
    if (lowered == 'q') isRunning = false;
    return;
  }
  if (isInOptionsMenu) {
    isInOptionsMenu = false;
    isInMainMenu = true;
    return;
  }
  // With the cube type dialog open, Escape is left to the world. Otherwise it opens the main menu
  // and, having no return here, still goes on to the world below.
  if (!isCubeTypeDialogOpen() && lowered == KEY_ESCAPE) {
    isInMainMenu = true;
    isInOptionsMenu = false;
  }
  // A stopped script pauses the game: keys reach only the menus.
  if (scriptStopped()) return;
  // The world gets the key as typed, not the lowered one.
  world->handleKey(key, getNbObjectTypes(), heldAtPress);
}

void GameApp::handleMouse(const MouseEvent& event, const MouseButtonFlags& heldAtEvent) {
  if (isInMainMenu || isInOptionsMenu) {
    // Only presses count in a menu, so one click does not act a second time on its release.
    if (event.state != MOUSE_PRESSED) return;
    if (isInMainMenu)
      handleMainMenuClick(event.x, event.y);
    else
      handleOptionsMenuClick(event.x, event.y);
    return;
  }
  // Must come before the object types are counted, which asks the script state.
  if (scriptStopped()) return;
  const int nbObjectTypes = getNbObjectTypes();
  if (world->editorMode) {
    world->getEditor().handleMouse(event, nbObjectTypes, heldAtEvent);
    return;
  }
  // Outside editor mode the editor still sees the event first; the player gets only what it does
  // not take.
  if (!world->getEditor().handlePickMouse(event)) world->getPlayer().handleMouse(event);
}

void GameApp::handleMainMenuClick(int x, int y) {
  switch (mainMenuItemAt(x, y)) {
    case MainMenuItem::Resume: isInMainMenu = false; break;
    case MainMenuItem::Options:
      isInMainMenu = false;
      isInOptionsMenu = true;
      break;
    case MainMenuItem::Quit: isRunning = false; break;
    case MainMenuItem::None: break;
  }
}

void GameApp::handleOptionsMenuClick(int x, int y) {
  const OptionsMenuItem item = optionsMenuItemAt(x, y);
  int width = 0;
  int height = 0;
  // The items with a fixed full-screen size are handled together here; the switch below deals with
  // the rest.
  if (fullscreenModeOf(item, width, height)) {
    deviceManager->setFullscreenMode(width, height);
    deviceManager->wasMadeFullscreen = true;
    return;
  }
  switch (item) {
    case OptionsMenuItem::Back:
      isInOptionsMenu = false;
      isInMainMenu = true;
      break;
    case OptionsMenuItem::Windowed800x600:
      // Does nothing while wasMadeFullscreen is set, as it is after a sized full-screen item.
      if (!deviceManager->wasMadeFullscreen) deviceManager->setWindowedMode(WINDOW_WIDTH, WINDOW_HEIGHT);
      break;
    case OptionsMenuItem::ToolkitFullscreen: deviceManager->setToolkitFullscreen(); break;
    case OptionsMenuItem::ViewDistanceDown: world->viewDistance = viewDistanceDown(world->viewDistance); break;
    case OptionsMenuItem::ViewDistanceUp: world->viewDistance = viewDistanceUp(world->viewDistance); break;
    case OptionsMenuItem::ShadowsOff: setShadowsEnabled(false); break;
    case OptionsMenuItem::ShadowsOn: setShadowsEnabled(true); break;
    case OptionsMenuItem::MouseYNormal: world->setReverseMouseY(false); break;
    case OptionsMenuItem::MouseYReversed: world->setReverseMouseY(true); break;
    default: break;
  }
}

// Draws from back to front: a black sheet of about half opacity (128 of 255), the menu picture,
// then the pointer. Editor mode without a menu gets the pointer alone.
void GameApp::drawMenus() {
  Scene2D& scene = *deviceManager->scene2D;
  if (!isInMainMenu && !isInOptionsMenu && !isEditorMode()) return;
  // The 2D pictures are wound for this state; a frame drawn without the
  // script's 2D layer would otherwise cull them.
  scene.beginDrawing();
  if (isInMainMenu || isInOptionsMenu) {
    setColor(Color4{0, 0, 0, 128});
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    const int w = scene.sceneSize.x();
    const int h = scene.sceneSize.y();
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(w, 0);
    glVertex2i(w, h);
    glVertex2i(0, h);
    glEnd();
    // The current colour is GL state that outlasts the quad, so white is put back before the
    // pictures are drawn.
    setColor(COLOR_WHITE);
  }
  if (isInMainMenu) {
    spriteMainMenu->draw();
    drawMainMenuText();
  }
  if (isInOptionsMenu) spriteOptionsMenu->draw();
  if (isInMainMenu || isInOptionsMenu || isEditorMode()) {
    spriteMouse->position = deviceManager->mouseScenePosition;
    spriteMouse->draw();
  }
}

// Writes the banner with the frame rate one font height below it, and puts the earlier colour back
// so that later drawing is not tinted.
void GameApp::drawMainMenuText() {
  const Color4 remembered = GLManager::getCurrentColor();
  setColor(COLOR_WHITE);
  font->drawText(Float2(1.f, 1.f), BANNER_TEXT, BANNER_X, BANNER_Y);
  font->drawText(Float2(1.f, 1.f), frameRateText(deviceManager->framePeriod).c_str(), BANNER_X,
                 BANNER_Y + font->getPictureHeight());
  setColor(remembered);
}
