#include "script/ScriptCheckFailure.h"

#include "core/Fatal.h"
#include "script/ScriptHost.h"

extern "C" {
#include <lua.h>
}

namespace {

// "world.lua:5: " for the innermost script line below the engine function
// (the caller may be a library function such as pcall); empty when none.
std::string callingScriptLine(lua_State* lua) {
  lua_Debug frame;
  for (int level = 1; lua_getstack(lua, level, &frame) != 0; ++level)
    if (lua_getinfo(lua, "Sl", &frame) != 0 && frame.currentline > 0)
      return std::string(frame.short_src) + ":" + std::to_string(frame.currentline) + ": ";
  return "";
}

// "CONDITION", or "MESSAGE (CONDITION)".
std::string failureText(const ScriptCheckFailure& failure) {
  if (failure.message.empty()) return failure.condition;
  return failure.message + " (" + failure.condition + ")";
}

}  // namespace

void failScriptCheck(const char* date, const char* file, const char* condition, int line, const char* time,
                     const char* message) {
  if (scriptHost().keepScriptErrors)
    throw ScriptCheckFailure{condition != nullptr ? condition : "", message != nullptr ? message : ""};
  fatalError(date, file, condition, line, time, message);
}

void keepScriptCheckFailure(lua_State* lua, const char* functionName, const ScriptCheckFailure& failure) {
  abandonScriptCall(
      lua, callingScriptLine(lua) + (functionName != nullptr ? functionName : "?") + ": " + failureText(failure));
}
