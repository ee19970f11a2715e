#include "script/ScriptLibraries.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstring>

const char* const SAFE_BASE_FUNCTIONS[17] = {
    "assert",   "error", "ipairs", "next",     "pairs",  "pcall",  "xpcall",       "select",       "tonumber",
    "tostring", "type",  "unpack", "rawequal", "rawget", "rawset", "setmetatable", "getmetatable",
};

namespace {

// The string functions that take a pattern as their second argument.
const char* const PATTERN_FUNCTIONS[] = {"find", "match", "gmatch", "gsub"};

void openLibrary(lua_State* lua, lua_CFunction open, const char* name) {
  lua_pushcfunction(lua, open);
  lua_pushstring(lua, name);
  lua_call(lua, 1, 0);
}

bool isSafeBaseFunction(const char* name) {
  for (const char* kept : SAFE_BASE_FUNCTIONS)
    if (std::strcmp(name, kept) == 0) return true;
  return false;
}

// Removes every global the base library made that is not on the list
// (_G, _VERSION, coroutine, the loaders, the environment and collector
// functions, newproxy).
void keepSafeBaseFunctions(lua_State* lua) {
  lua_newtable(lua);
  const int removed = lua_gettop(lua);
  lua_pushnil(lua);
  while (lua_next(lua, LUA_GLOBALSINDEX) != 0) {
    lua_pop(lua, 1);
    if (lua_type(lua, -1) != LUA_TSTRING || !isSafeBaseFunction(lua_tostring(lua, -1))) {
      lua_pushvalue(lua, -1);
      lua_pushboolean(lua, 1);
      lua_rawset(lua, removed);
    }
  }
  lua_pushnil(lua);
  while (lua_next(lua, removed) != 0) {
    lua_pop(lua, 1);
    lua_pushvalue(lua, -1);
    lua_pushnil(lua);
    lua_rawset(lua, LUA_GLOBALSINDEX);
  }
  lua_pop(lua, 1);
}

// Repetitions and captures, counted generously (escaped ones and those in
// sets too).
int patternItems(const char* pattern, size_t length) {
  int items = 0;
  for (size_t i = 0; i < length; ++i)
    if (std::strchr("*+-?()", pattern[i]) != nullptr && pattern[i] != '\0') ++items;
  return items;
}

// The library function (upvalue 1) after a look at its pattern.
int matchWithinDepth(lua_State* lua) {
  size_t length = 0;
  const char* pattern =
      lua_type(lua, 2) == LUA_TSTRING || lua_type(lua, 2) == LUA_TNUMBER ? lua_tolstring(lua, 2, &length) : nullptr;
  const bool plainFind = lua_toboolean(lua, lua_upvalueindex(2)) && lua_toboolean(lua, 4);
  if (pattern != nullptr && !plainFind && patternItems(pattern, length) > MAX_PATTERN_ITEMS)
    return luaL_error(lua, "pattern too complex (more than %d repetitions and captures)", MAX_PATTERN_ITEMS);
  const int argc = lua_gettop(lua);
  lua_pushvalue(lua, lua_upvalueindex(1));
  lua_insert(lua, 1);
  lua_call(lua, argc, LUA_MULTRET);
  return lua_gettop(lua);
}

// xpcall with the handler called after the failed function returned, in a
// call of its own: Lua runs a handler at the error point without the debug
// hook, where a loop in it could not be stopped. Without the debug library
// a handler sees no difference. As the base xpcall: true and the results,
// or false and what the handler returned ("error in error handling" when
// it fails too; a memory error skips the handler).
int xpcallWithStoppableHandler(lua_State* lua) {
  luaL_checkany(lua, 2);
  lua_settop(lua, 2);
  lua_pushvalue(lua, 1);
  const int status = lua_pcall(lua, 0, LUA_MULTRET, 0);
  if (status == 0) {
    lua_pushboolean(lua, 1);
    lua_replace(lua, 1);
    lua_remove(lua, 2);
    return lua_gettop(lua);
  }
  if (status != LUA_ERRMEM) {
    lua_pushvalue(lua, 2);
    lua_insert(lua, -2);
    if (lua_pcall(lua, 1, 1, 0) != 0) {
      lua_pop(lua, 1);
      lua_pushliteral(lua, "error in error handling");
    }
  }
  lua_pushboolean(lua, 0);
  lua_insert(lua, -2);
  return 2;
}

void guardPatternFunctions(lua_State* lua, int stringTable) {
  for (const char* name : PATTERN_FUNCTIONS) {
    lua_getfield(lua, stringTable, name);
    lua_pushboolean(lua, std::strcmp(name, "find") == 0);
    lua_pushcclosure(lua, matchWithinDepth, 2);
    lua_setfield(lua, stringTable, name);
  }
}

}  // namespace

int openSafeLibraries(lua_State* lua) {
  openLibrary(lua, luaopen_base, "");
  keepSafeBaseFunctions(lua);
  lua_register(lua, "xpcall", xpcallWithStoppableHandler);
  openLibrary(lua, luaopen_math, LUA_MATHLIBNAME);
  openLibrary(lua, luaopen_string, LUA_STRLIBNAME);
  openLibrary(lua, luaopen_table, LUA_TABLIBNAME);
  lua_getglobal(lua, LUA_STRLIBNAME);
  const int stringTable = lua_gettop(lua);
  lua_pushnil(lua);
  lua_setfield(lua, stringTable, "dump");
  guardPatternFunctions(lua, stringTable);
  lua_pop(lua, 1);
  return 0;
}
