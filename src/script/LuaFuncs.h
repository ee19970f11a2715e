#pragma once

#include <vector>

struct lua_State;

// Registers the 62 API functions as globals, in their fixed order.
void registerScriptApi(lua_State* lua);

// Their names, in the same order (the authors' guide is checked against them).
std::vector<const char*> scriptApiFunctionNames();

// The engine function with this entry point, or null for any other function.
const char* scriptApiFunctionName(int (*function)(lua_State*));

// Gives back every model and sprite the script still holds (deleted and
// released as its unload functions would); returns how many. Sounds stay
// with the sound manager to the end, as they always do.
int releaseScriptModelsAndSprites();
