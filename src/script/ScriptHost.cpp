#include "script/ScriptHost.h"

#include "actors/Player.h"
#include "core/Fatal.h"
#include "core/RegularFile.h"
#include "script/LuaFuncs.h"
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

ScriptState::ScriptState(lua_State* lua_) : lua(lua_) {
  reportedState = lua;
  setFatalContextWriter(writeScriptPosition);
}

ScriptState::~ScriptState() {
  if (reportedState == lua) {
    reportedState = nullptr;
    setFatalContextWriter(nullptr);
  }
  if (lua != nullptr) lua_close(lua);
}

std::unique_ptr<ScriptState> createScriptState(SoundManager* soundManager, Font* font) {
  ScriptHost& host = scriptHost();
  host.soundManager = soundManager;
  host.font = font;
  host.globalVars.clear();
  host.quitRequested = false;

  std::cout << "Loading script '" << SCRIPT_FILE_NAME << "' ... " << std::flush;
  auto state = std::make_unique<ScriptState>(luaL_newstate());
  lua_State* lua = state->get();
  CHECK(lua != NULL);
  registerScriptApi(lua);
  if (!loadScriptSource(lua, SCRIPT_FILE_NAME) || lua_pcall(lua, 0, LUA_MULTRET, 0) != 0)
    reportScriptError(lua, SCRIPT_FILE_NAME, true);
  std::cout << "done." << std::endl;
  return state;
}

void callGameCallback(lua_State* lua, const char* name) {
  lua_getglobal(lua, name);
  if (lua_pcall(lua, 0, 1, 0) != 0) reportScriptError(lua, name, false);
  lua_pop(lua, 1);
}

int getNbObjects(lua_State* lua) {
  lua_getglobal(lua, "lua_getNbObjects");
  if (lua_pcall(lua, 0, 1, 0) != 0) reportScriptError(lua, "lua_getNbObjects", false);
  CHECK(lua_isnumber(lua, -1));
  int count = scriptNumberNearest(lua_tonumber(lua, -1));
  lua_pop(lua, 1);
  return count;
}

void setCurrentObject(CustomObject& object) {
  ScriptHost& host = scriptHost();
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
    if (host.currentObjectCache == nullptr) host.currentObjectSerial = 0;
  }
  return host.currentObjectCache;
}

bool writeEngineCallPosition(lua_State* lua, const char* what) {
  lua_Debug callee;
  lua_Debug caller;
  // Level 0 is the running function, level 1 the script code that called it.
  if (lua_getstack(lua, 0, &callee) == 0 || lua_getstack(lua, 1, &caller) == 0) return false;
  // A C function has room for more values than an engine function pushes.
  if (lua_checkstack(lua, 1) == 0) return false;
  lua_getinfo(lua, "f", &callee);
  const char* name = scriptApiFunctionName(lua_tocfunction(lua, -1));
  lua_pop(lua, 1);
  if (name == nullptr || lua_getinfo(lua, "Sl", &caller) == 0 || caller.currentline < 0) return false;
  std::fflush(stdout);
  std::fprintf(stderr, "lua: %s:%d: in %s: %s\n", caller.short_src, caller.currentline, name,
               what != nullptr ? what : "");
  return true;
}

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
