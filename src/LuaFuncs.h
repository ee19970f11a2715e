#pragma once

struct lua_State;

// Registers the 62 API functions as globals, in their fixed order.
void registerScriptApi(lua_State* lua);
