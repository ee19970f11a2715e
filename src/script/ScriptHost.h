#pragma once

#include "core/Color.h"
#include "script/ScriptBudget.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct lua_State;
struct CustomObject;
class Font;
class SoundManager;
class World;

// The file every game script is read from.
extern const char* const SCRIPT_FILE_NAME;

// The state the script API shares between calls. One instance, process-wide.
struct ScriptHost {
  std::map<std::string, int32_t> globalVars;
  std::string gameToLoad;
  std::string gameToSave;
  bool quitRequested = false;
  bool scriptWaterEnabled = true;
  Color4 scriptFogColor = COLOR_WHITE;
  bool fullscreenPictureDrawn = false;
  // The current object by identity; currentObject() finds it again after
  // the region lists change, so it never dangles.
  uint64_t currentObjectSerial = 0;
  CustomObject* currentObjectCache = nullptr;
  uint64_t currentObjectGeneration = 0;
  float distanceToPlayer = 0.f;
  World* world = nullptr;
  SoundManager* soundManager = nullptr;
  Font* font = nullptr;
  lua_State* objectScript = nullptr;
  // Under --watch a script error does not end the program: its text is
  // kept here (empty: none), and no script function runs until the script
  // is loaded again.
  bool keepScriptErrors = false;
  std::string scriptError;
  // The script frames where the last error of a call was raised.
  std::string errorTraceback;
};

ScriptHost& scriptHost();

// Owns one interpreter state, allocating within its budget; closing it is
// the end of the script. While it lives, a fatal report inside an engine
// function is preceded by the script position of the call.
class ScriptState {
 public:
  explicit ScriptState(const ScriptLimits& limits);
  ~ScriptState();
  ScriptState(const ScriptState&) = delete;
  ScriptState& operator=(const ScriptState&) = delete;
  lua_State* get() const { return lua; }

 private:
  std::unique_ptr<ScriptBudget> budget;
  lua_State* lua;
};

// Creates the state, opens the safe standard functions, registers the API
// and runs world.lua.
std::unique_ptr<ScriptState> createScriptState(SoundManager* soundManager, Font* font,
                                               const ScriptLimits& limits = ScriptLimits());
// Runs a global function with no arguments; any error is fatal (kept under
// keepScriptErrors; then nothing runs once an error is kept).
void callGameCallback(lua_State* lua, const char* name);
// Number of script object types the script declares (0 once an error is kept).
int getNbObjects(lua_State* lua);
[[noreturn]] void reportScriptError(lua_State* lua, const char* functionName, bool inFile);
// The report's message for the error text on top of the stack.
std::string scriptErrorMessage(lua_State* lua, const char* functionName, bool inFile);
// True once an error is kept under keepScriptErrors.
bool scriptStopped();
// Stops the script code that is running with the error `message` at its
// next instruction (ScriptBudget::abandonCall), with the traceback of the
// script frames as they are now.
void abandonScriptCall(lua_State* lua, const std::string& message);
// When `lua` is inside a call of an engine function, writes the line
// "lua: FILE:LINE: in NAME: WHAT" (the calling script position) to standard
// error and returns true; otherwise writes nothing. Allocates nothing.
bool writeEngineCallPosition(lua_State* lua, const char* what);

// Makes the object current and measures its distance to the player.
void setCurrentObject(CustomObject& object);
// The current object, or null when there is none or it no longer exists.
CustomObject* currentObject();

std::string takeGameToLoad();
std::string takeGameToSave();
