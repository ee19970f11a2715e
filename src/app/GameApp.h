#pragma once

#include "app/CommandLine.h"
#include "app/ScriptErrorScreen.h"
#include "app/ScriptFileWatch.h"
#include "input/KeyboardManager.h"
#include "input/MouseEvent.h"
#include "script/ScriptBudget.h"

#include <memory>
#include <string>

class Font;
class ScriptState;
class SoundManager;
class Sprite;
class World;

// The game application: owns the world, the font, the menus and the script,
// and runs one frame per call of runFrame.
class GameApp {
 public:
  GameApp(const std::string& programPath, const CommandLine& commandLine);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  void runFrame();
  bool running() const { return isRunning; }
  void reloadScript();
  void uninitScript();

 private:
  // Each press and mouse event with the held keys or buttons as they stood
  // when it arrived.
  void handleKey(int key, const KeyFlags& heldAtPress);
  void handleMouse(const MouseEvent& event, const MouseButtonFlags& heldAtEvent);
  void handleMainMenuClick(int x, int y);
  void handleOptionsMenuClick(int x, int y);
  void drawMenus();
  void drawMainMenuText();
  bool isCubeTypeDialogOpen() const;
  bool isEditorMode() const;

  int getNbObjectTypes();
  // The world's update, game load and save, and lua_loop: one script call.
  void runScriptPass();
  // The picture of a stopped script (under --watch).
  void drawScriptError();
  // Under --watch: gives back the models and sprites a replaced or stopped
  // script still holds.
  void releaseScriptLeftovers();
  void setShadowsEnabled(bool enabled);

  // The switches of the command line the program was started with.
  const CommandLine commandLine;
  const ScriptLimits scriptLimits;
  // Under --watch: world.lua as loaded, and the screen of a stopped script.
  ScriptFileWatch scriptFile;
  ScriptErrorScreen scriptErrorScreen;
  // lua_onInitGame of the present state returned without an error (it gets
  // its lua_onUninitGame then, even after a later error).
  bool scriptStarted = false;
  std::unique_ptr<World> world;
  bool isRunning = true;
  bool isInMainMenu = false;
  bool isInOptionsMenu = false;
  std::unique_ptr<Font> font;
  std::unique_ptr<SoundManager> soundManager;
  std::unique_ptr<ScriptState> scriptState;
  Sprite* spriteMainMenu = nullptr;
  Sprite* spriteOptionsMenu = nullptr;
  Sprite* spriteMouse = nullptr;
};

// The script's limits the command line asks for.
ScriptLimits scriptLimitsOf(const CommandLine& commandLine);

// The frame-rate text of the main menu for a period in microseconds.
std::string frameRateText(long long framePeriodMicros);
