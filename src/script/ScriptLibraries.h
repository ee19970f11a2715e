#pragma once

struct lua_State;

// Opens the parts of Lua's standard library that cannot reach outside the
// game: of the base library assert, error, ipairs, next, pairs, pcall,
// xpcall, select, tonumber, tostring, type, unpack, rawequal, rawget,
// rawset, setmetatable and getmetatable; the math, string (without
// string.dump) and table libraries. Nothing else of the standard library
// stays in the globals. The engine's functions are registered after it,
// so its own print and assert replace the base ones. Raises a Lua error
// when memory runs out (call it protected).
int openSafeLibraries(lua_State* lua);

// What the base library keeps, in the order above.
extern const char* const SAFE_BASE_FUNCTIONS[17];

// A pattern with more repetitions and captures than this is refused ("pattern
// too complex"): the matcher recurses once per item and would overflow the
// stack on a long one.
constexpr int MAX_PATTERN_ITEMS = 200;
