// The game script through the script host: the input is "world.lua" in the
// working folder, loaded and run by createScriptState (precompiled chunks
// refused, syntax and run-time errors reported), then the game's callbacks
// "lua_onInitGame", "lua_loop" and "lua_getNbObjects" when the script
// defines them, and its script object functions for one object of each of
// the types 0 to 3 it has functions for. The script's calls reach the API's argument readers with
// whatever values it computes.
//
// A script is a program and may loop or allocate forever by design, so the
// fuzz build runs it inside an instruction and a memory budget, installed
// when the host registers the API (the link wraps registerScriptApi). API
// functions that need the window, the font or the sound device, which a
// fuzz process does not have, raise a script error instead.

#include "FuzzSupport.h"

#include "script/ScriptHost.h"
#include "script/ScriptObjects.h"
#include "world/CustomObject.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <cstring>

extern "C" void __real__Z17registerScriptApiP9lua_State(lua_State* lua);

namespace {

constexpr int HOOK_INTERVAL = 1000;
constexpr int MAX_HOOK_CALLS = 2000;  // two million instructions
// A call into the API costs one instruction of the script but may cost the
// engine far more under the sanitizers (a global variable is a map lookup
// whose every string comparison is traced): calls are bounded too.
constexpr int MAX_FUNCTION_CALLS = 50000;
constexpr size_t MAX_SCRIPT_MEMORY = size_t{32} << 20;
// Freed blocks stay in the address sanitizer's quarantine, so a script that
// churns through short-lived strings grows the process far beyond what it
// holds alive: the bytes an input may allocate in all are bounded too.
constexpr size_t MAX_SCRIPT_ALLOCATED_IN_TOTAL = size_t{128} << 20;

// The functions that reach the device manager's scenes and input, the font,
// the sound manager, or the model and picture loaders (which need GL). The
// other GL calls are harmless without a context: they do nothing.
const char* const NEEDS_WINDOW_OR_DEVICE[] = {
    "load3DModel",       "load3DModelAnimated",       "load2DSprite",     "drawText",
    "drawTextCenter",    "getKey",                    "getMouseInfos",    "getPeriodDuration",
    "getWindowSize",     "setCameraAngleAndDistance", "getCameraAngleAndDistance",
    "setCurrentPosition", "setCurrentObjectPosition", "loadSound",        "draw2DWorld",
};

struct Budget {
  int hookCalls = 0;
  int functionCalls = 0;
  size_t bytes = 0;
  size_t allocatedInTotal = 0;
};
Budget budget;

void countInstructionsAndCalls(lua_State* lua, lua_Debug* event) {
  if (event->event == LUA_HOOKCALL) {
    if (++budget.functionCalls > MAX_FUNCTION_CALLS) luaL_error(lua, "fuzz build: call budget exhausted");
    return;
  }
  if (++budget.hookCalls > MAX_HOOK_CALLS) luaL_error(lua, "fuzz build: instruction budget exhausted");
}

// The interpreter's usual allocator, refusing to grow past the budget (the
// interpreter then raises its memory error).
void* allocateWithinBudget(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    budget.bytes -= std::min(budget.bytes, oldSize);
    return nullptr;
  }
  const size_t others = budget.bytes - std::min(budget.bytes, block != nullptr ? oldSize : 0);
  if (newSize > oldSize && others + newSize > MAX_SCRIPT_MEMORY) return nullptr;
  if (newSize > oldSize && budget.allocatedInTotal + newSize > MAX_SCRIPT_ALLOCATED_IN_TOTAL) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown != nullptr) {
    budget.bytes = others + newSize;
    if (newSize > oldSize) budget.allocatedInTotal += newSize;
  }
  return grown;
}

// The script's clock: one millisecond per call from the start of each
// input, so a script that branches on the time takes the same path in every
// run.
int fuzzClockMs = 0;
int stepClock(lua_State* lua) {
  lua_pushinteger(lua, fuzzClockMs++);
  return 1;
}

int unavailableInFuzzBuild(lua_State* lua) {
  return luaL_error(lua, "%s needs the window or a device (not in the fuzz build)",
                    lua_tostring(lua, lua_upvalueindex(1)));
}

}  // namespace

// The host's registration of the API, followed by the fuzz build's limits.
extern "C" void __wrap__Z17registerScriptApiP9lua_State(lua_State* lua) {
  __real__Z17registerScriptApiP9lua_State(lua);
  budget.hookCalls = 0;
  budget.functionCalls = 0;
  budget.allocatedInTotal = 0;
  budget.bytes = static_cast<size_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(lua, LUA_GCCOUNTB, 0));
  lua_setallocf(lua, allocateWithinBudget, nullptr);
  lua_sethook(lua, countInstructionsAndCalls, LUA_MASKCOUNT | LUA_MASKCALL, HOOK_INTERVAL);
  fuzzClockMs = 0;
  lua_register(lua, "getTime", stepClock);
  for (const char* name : NEEDS_WINDOW_OR_DEVICE) {
    lua_pushstring(lua, name);
    lua_pushcclosure(lua, unavailableInFuzzBuild, 1);
    lua_setglobal(lua, name);
  }
}

namespace {

bool isFunction(lua_State* lua, const char* name) {
  lua_getglobal(lua, name);
  const bool function = lua_isfunction(lua, -1);
  lua_pop(lua, 1);
  return function;
}

// The object script of the world: one object of each type the script has a
// lua_manage_N function for, then the end of the pass, which unloads the
// types (lua_load_N, lua_manage_N, lua_unload_N, with that object current).
class ObjectScriptUse {
 public:
  explicit ObjectScriptUse(lua_State* lua) { scriptHost().objectScript = lua; }
  ~ObjectScriptUse() {
    ScriptHost& host = scriptHost();
    host.objectScript = nullptr;
    host.currentObjectSerial = 0;
    host.currentObjectCache = nullptr;
  }
  ObjectScriptUse(const ObjectScriptUse&) = delete;
  ObjectScriptUse& operator=(const ObjectScriptUse&) = delete;

  void managePass(lua_State* lua) {
    // Like a region's list, it outlives the passes: the last object managed
    // is still current when the types are unloaded.
    std::vector<CustomObject> list;
    for (int32_t id = 0; id < 4; ++id) {
      const std::string manage = "lua_manage_" + std::to_string(id);
      if (!isFunction(lua, manage.c_str())) continue;
      CustomObject object;
      object.position = Float3(1.5f, -2.f, 3.f);
      object.id = id;
      list.push_back(object);
    }
    ScriptObjects objects;
    objects.beginPass();
    for (CustomObject& object : list) objects.manage(object);
    objects.endPass();
    // The types managed are unloaded by the pass that does not see them.
    objects.beginPass();
    objects.endPass();
  }
};

void runScript() {
  std::unique_ptr<ScriptState> state = createScriptState(nullptr, nullptr);
  lua_State* lua = state->get();
  // What the main chunk returned stays; the calls into the script must not
  // add to it.
  const int chunkResults = lua_gettop(lua);
  for (const char* callback : {"lua_onInitGame", "lua_loop"})
    if (isFunction(lua, callback)) callGameCallback(lua, callback);
  if (isFunction(lua, "lua_getNbObjects")) getNbObjects(lua);
  ObjectScriptUse(lua).managePass(lua);
  if (lua_gettop(lua) != chunkResults) fuzzFinding("a call into the script leaves values on the interpreter's stack");
}

// Requests the frame would serve next; dropped so no input sees another's.
void dropGameRequests() {
  takeGameToLoad();
  takeGameToSave();
}

void fuzzScript(const uint8_t* data, size_t size) {
  const ScratchFolder& scratch = scratchFolder();
  scratch.write(SCRIPT_FILE_NAME, data, size);
  const InsideScratchFolder inside(scratch);
  completesWithoutFatalReport(runScript);
  dropGameRequests();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzFatalHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzScript(data, size);
  return 0;
}
