#include "script/ScriptHost.h"

#include "actors/Player.h"
#include "core/Fatal.h"
#include "core/RegularFile.h"
#include "script/LuaFuncs.h"
#include "script/ScriptLibraries.h"
#include "script/ScriptNumbers.h"
#include "world/CustomObject.h"
#include "world/World.h"
#include "world/WorldIndexator.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

const char* const SCRIPT_FILE_NAME = "world.lua";

namespace {

// Precompiled chunks are not verified by the interpreter: a shared world
// could run arbitrary code through one.
const char BINARY_CHUNK_SIGNATURE[] = "\033Lua";

// Loads the file as the file loader would (same chunk name, same skipping
// of a first line starting with '#'), but only as source text. Returns
// false with a message on the stack.
bool loadScriptSource(lua_State* lua, const char* fileName) {
  errno = 0;
  RegularFile file(fileName);
  if (file.state() == RegularFile::State::NotRegular) {
    lua_pushfstring(lua, "cannot open %s: not a regular file", fileName);
    return false;
  }
  std::string source;
  if (!file.isOpen() || !file.readAll(source)) {
    lua_pushfstring(lua, "cannot open %s: %s", fileName, std::strerror(errno));
    return false;
  }
  if (source.compare(0, 4, BINARY_CHUNK_SIGNATURE) == 0) {
    lua_pushfstring(lua, "%s: precompiled chunks are not accepted", fileName);
    return false;
  }
  if (!source.empty() && source[0] == '#') {
    // The line end stays, so line numbers in messages are unchanged.
    size_t lineEnd = source.find('\n');
    source.erase(0, lineEnd == std::string::npos ? source.size() : lineEnd);
  }
  std::string chunkName = std::string("@") + fileName;
  return luaL_loadbuffer(lua, source.data(), source.size(), chunkName.c_str()) == 0;
}

// Frames of a traceback shown; deeper ones are summed up as "...".
constexpr int TRACEBACK_FRAMES = 6;

// One line per script frame, innermost first: "  world.lua:5: in function 'f'".
std::string scriptTraceback(lua_State* lua) {
  std::string text;
  lua_Debug frame;
  int shown = 0;
  for (int level = 1; lua_getstack(lua, level, &frame) != 0; ++level) {
    if (lua_getinfo(lua, "Snl", &frame) == 0 || frame.currentline <= 0) continue;
    if (shown++ == TRACEBACK_FRAMES) {
      text += "  ...\n";
      break;
    }
    std::string where = frame.name != nullptr ? std::string("function '") + frame.name + "'"
                        : *frame.what == 'm'  ? std::string("the main chunk")
                                              : std::string("function <") + frame.short_src + ":" +
                                                   std::to_string(frame.linedefined) + ">";
    text += std::string("  ") + frame.short_src + ":" + std::to_string(frame.currentline) + ": in " + where + "\n";
  }
  return text;
}

// The message handler of every call: keeps where the error was raised (for
// a call abandoned by abandonScriptCall, where it was abandoned, not the
// instruction after it that raises the stop); the message itself goes on
// unchanged.
int keepTraceback(lua_State* lua) {
  const ScriptBudget* budget = ScriptBudget::of(lua);
  if (budget != nullptr && budget->abandoned() && !scriptHost().errorTraceback.empty()) return 1;
  scriptHost().errorTraceback = scriptTraceback(lua);
  return 1;
}

// The registry key of the handler, made with the state: pushing it later
// allocates nothing, so it works also when the script used up its memory.
const char MESSAGE_HANDLER_KEY = 0;

void storeMessageHandler(lua_State* lua) {
  lua_pushlightuserdata(lua, const_cast<char*>(&MESSAGE_HANDLER_KEY));
  lua_pushcfunction(lua, keepTraceback);
  lua_rawset(lua, LUA_REGISTRYINDEX);
}

// Pushes the handler; returns its index.
int pushMessageHandler(lua_State* lua) {
  scriptHost().errorTraceback.clear();
  lua_pushlightuserdata(lua, const_cast<char*>(&MESSAGE_HANDLER_KEY));
  lua_rawget(lua, LUA_REGISTRYINDEX);
  return lua_gettop(lua);
}

// The error text on top of the stack ends the program through the report,
// or (keepScriptErrors) is kept with its traceback, printed, and popped;
// the script code still running around the failed call is stopped too.
void onScriptError(lua_State* lua, const char* functionName, bool inFile) {
  ScriptHost& host = scriptHost();
  if (!host.keepScriptErrors) reportScriptError(lua, functionName, inFile);
  if (host.scriptError.empty()) {
    host.scriptError = scriptErrorMessage(lua, functionName, inFile) + "\n" + host.errorTraceback;
    std::fflush(stdout);
    std::cerr << host.scriptError << std::flush;
  }
  lua_pop(lua, 1);
  if (ScriptBudget* budget = ScriptBudget::of(lua)) budget->abandonCall(lua, host.scriptError);
}

// An error outside any protected call (the libraries' set-up running out of
// memory) ends the program like a load error.
int reportUnprotectedError(lua_State* lua) { reportScriptError(lua, SCRIPT_FILE_NAME, true); }

// lua_pcall of the function below the handler. A call abandoned inside
// it fails even when no script instruction ran after that (a callback
// that is itself an engine function whose check failed).
int protectedCall(lua_State* lua, int results, int handler) {
  const int status = lua_pcall(lua, 0, results, handler);
  const ScriptBudget* budget = ScriptBudget::of(lua);
  if (status != 0 || budget == nullptr || !budget->abandoned()) return status;
  lua_settop(lua, handler);
  lua_pushlstring(lua, budget->abandonMessage().data(), budget->abandonMessage().size());
  return LUA_ERRRUN;
}

// Runs world.lua's top level as one call.
void runScriptFile(lua_State* lua) {
  ScriptBudget::Call call(lua);
  const int handler = pushMessageHandler(lua);
  if (!loadScriptSource(lua, SCRIPT_FILE_NAME) || protectedCall(lua, LUA_MULTRET, handler) != 0) {
    onScriptError(lua, SCRIPT_FILE_NAME, true);
    lua_settop(lua, handler - 1);
    return;
  }
  // What the chunk returned stays on the stack, as without a handler.
  lua_remove(lua, handler);
}

// The state whose engine calls a fatal report names.
lua_State* reportedState = nullptr;

void writeScriptPosition(const char* condition, const char* message) {
  if (reportedState != nullptr) writeEngineCallPosition(reportedState, condition != nullptr ? condition : message);
}

}  // namespace

ScriptHost& scriptHost() {
  static ScriptHost host;
  return host;
}

ScriptState::ScriptState(const ScriptLimits& limits)
    : budget(std::make_unique<ScriptBudget>(limits)), lua(budget->newState()) {
  reportedState = lua;
  setFatalContextWriter(writeScriptPosition);
}

// Only the state still being reported detaches the writer, so a newer state keeps its reports.
// Detaching precedes lua_close, so a fatal report raised while closing does not inspect a state
// being torn down.
ScriptState::~ScriptState() {
  if (reportedState == lua) {
    reportedState = nullptr;
    setFatalContextWriter(nullptr);
  }
  if (lua != nullptr) lua_close(lua);
}

bool scriptStopped() {
  const ScriptHost& host = scriptHost();
  return host.keepScriptErrors && !host.scriptError.empty();
}

std::unique_ptr<ScriptState> createScriptState(SoundManager* soundManager, Font* font, const ScriptLimits& limits) {
  ScriptHost& host = scriptHost();
  host.soundManager = soundManager;
  host.font = font;
  host.globalVars.clear();
  host.quitRequested = false;

  std::cout << "Loading script '" << SCRIPT_FILE_NAME << "' ... " << std::flush;
  auto state = std::make_unique<ScriptState>(limits);
  lua_State* lua = state->get();
  CHECK(lua != NULL);
  lua_atpanic(lua, reportUnprotectedError);
  storeMessageHandler(lua);
  if (lua_cpcall(lua, openSafeLibraries, nullptr) != 0) reportScriptError(lua, SCRIPT_FILE_NAME, true);
  registerScriptApi(lua);
  runScriptFile(lua);
  std::cout << (scriptStopped() ? "failed." : "done.") << std::endl;
  return state;
}

void callGameCallback(lua_State* lua, const char* name) {
  if (scriptStopped()) return;
  ScriptBudget::Call call(lua);
  const int handler = pushMessageHandler(lua);
  lua_getglobal(lua, name);
  if (protectedCall(lua, 1, handler) != 0) onScriptError(lua, name, false);
  lua_settop(lua, handler - 1);
}

int getNbObjects(lua_State* lua) {
  const char* const name = "lua_getNbObjects";
  if (scriptStopped()) return 0;
  ScriptBudget::Call call(lua);
  const int handler = pushMessageHandler(lua);
  lua_getglobal(lua, name);
  if (protectedCall(lua, 1, handler) != 0) {
    onScriptError(lua, name, false);
    lua_settop(lua, handler - 1);
    return 0;
  }
  if (scriptHost().keepScriptErrors && !lua_isnumber(lua, -1)) {
    lua_pushstring(lua, "the result is not a number (lua_isnumber(lua, -1))");
    onScriptError(lua, name, false);
    lua_settop(lua, handler - 1);
    return 0;
  }
  CHECK(lua_isnumber(lua, -1));
  int count = scriptNumberNearest(lua_tonumber(lua, -1));
  lua_settop(lua, handler - 1);
  return count;
}

void setCurrentObject(CustomObject& object) {
  ScriptHost& host = scriptHost();
  // Serial, pointer and generation are set together: currentObject() returns the pointer without a
  // search only while the generation is unchanged.
  host.currentObjectSerial = object.serial;
  host.currentObjectCache = &object;
  host.currentObjectGeneration = customObjectListGeneration;
  Float3 player = host.world != nullptr ? host.world->getPlayer().getPosition() : Float3();
  float dx = object.position.x() - player.x();
  float dy = object.position.y() - player.y();
  float dz = object.position.z() - player.z();
  float sum = dx * dx + dy * dy;
  sum = sum + dz * dz;
  host.distanceToPlayer = std::sqrt(sum);
}

CustomObject* currentObject() {
  ScriptHost& host = scriptHost();
  if (host.currentObjectSerial == 0) return nullptr;
  if (host.currentObjectGeneration != customObjectListGeneration) {
    host.currentObjectCache =
        worldIndexator != nullptr ? worldIndexator->findCustomObject(host.currentObjectSerial) : nullptr;
    host.currentObjectGeneration = customObjectListGeneration;
    // Zeroing the serial makes the loss final: later calls return null without searching.
    if (host.currentObjectCache == nullptr) host.currentObjectSerial = 0;
  }
  return host.currentObjectCache;
}

void abandonScriptCall(lua_State* lua, const std::string& message) {
  ScriptBudget* budget = ScriptBudget::of(lua);
  CHECK(budget != NULL);
  if (budget->abandoned()) return;
  scriptHost().errorTraceback = scriptTraceback(lua);
  budget->abandonCall(lua, message);
}

bool writeEngineCallPosition(lua_State* lua, const char* what) {
  lua_Debug callee;
  lua_Debug caller;
  // Level 0 is the running function, level 1 the script code that called it.
  if (lua_getstack(lua, 0, &callee) == 0 || lua_getstack(lua, 1, &caller) == 0) return false;
  // A C function has room for more values than an engine function pushes.
  if (lua_checkstack(lua, 1) == 0) return false;
  // The "f" option pushes the function itself, hence the reserved stack slot and the pop below.
  lua_getinfo(lua, "f", &callee);
  const char* name = scriptApiFunctionName(lua_tocfunction(lua, -1));
  lua_pop(lua, 1);
  if (name == nullptr || lua_getinfo(lua, "Sl", &caller) == 0 || caller.currentline < 0) return false;
  std::fflush(stdout);
  std::fprintf(stderr, "lua: %s:%d: in %s: %s\n", caller.short_src, caller.currentline, name,
               what != nullptr ? what : "");
  return true;
}

// Hands a request out once: further calls return an empty name until a new one is stored.
std::string takeGameToLoad() {
  std::string name = scriptHost().gameToLoad;
  if (!name.empty()) scriptHost().gameToLoad.clear();
  return name;
}

std::string takeGameToSave() {
  std::string name = scriptHost().gameToSave;
  if (!name.empty()) scriptHost().gameToSave.clear();
  return name;
}
