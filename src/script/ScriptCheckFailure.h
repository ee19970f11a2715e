#pragma once

#include <string>

struct lua_State;

// A check of what a script gave an engine function (an argument, a handle,
// the current object) that failed. Under --watch it is thrown from the
// check to the guard around the engine function, which keeps it as a script
// error; otherwise the check ends the program through the fatal report.
struct ScriptCheckFailure {
  std::string condition;
  // Empty for none.
  std::string message;
};

// Without keepScriptErrors exactly fatalError; with it, throws the failure.
[[noreturn]] void failScriptCheck(const char* date, const char* file, const char* condition, int line, const char* time,
                                  const char* message);

// Stops the running script with the failure as its error, named after the
// engine function and the script line that called it
// ("world.lua:5: setColor: r < 256 && g < 256 && b < 256 && a < 256"): the
// next script instruction raises it (as a call past the time limit is
// stopped), so the engine function itself returns normally.
void keepScriptCheckFailure(lua_State* lua, const char* functionName, const ScriptCheckFailure& failure);

// CHECK and CHECK_AS for what the script passed: the same report without
// --watch, a kept script error with it.
#define SCRIPT_CHECK(condition)                                                                     \
  do {                                                                                              \
    if (!(condition)) failScriptCheck(__DATE__, __FILE__, #condition, __LINE__, __TIME__, nullptr); \
  } while (0)

#define SCRIPT_CHECK_AS(condition, conditionText)                                                        \
  do {                                                                                                   \
    if (!(condition)) failScriptCheck(__DATE__, __FILE__, (conditionText), __LINE__, __TIME__, nullptr); \
  } while (0)
