/*
 * Meters one interpreter state's memory and running time. Lua passes the budget back to the
 * allocator as its user data, and the count hook finds it again through that same pointer.
 * Entering an outermost call sets the deadline; the hook compares the clock with it and, once
 * late, switches to a stopping state in which it raises the stored message at each instruction.
 * Leaving the outermost call clears that state.
 */
#include "script/ScriptBudget.h"

#include "core/Clock.h"

extern "C" {
#include <lua.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t DEFAULT_MEMORY_LIMIT = size_t{1} << 30;
// Instructions between two looks at the clock: a few microseconds of
// script, so the check costs nothing measurable.
constexpr int CLOCK_INTERVAL = 10000;
// Longer limits are as good as none (and keep the deadline in range).
constexpr double LONGEST_LIMIT_MICROS = 1e15;

int64_t microsecondsOf(double seconds) {
  // Also catches NaN. Rounding up keeps a tiny limit from becoming 0, which means no limit:
  // 0.0000004 s gives 0.4, then 1 microsecond.
  if (!(seconds > 0)) return 0;
  return static_cast<int64_t>(std::min(std::ceil(seconds * 1e6), LONGEST_LIMIT_MICROS));
}

}  // namespace

size_t defaultScriptMemoryLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return DEFAULT_MEMORY_LIMIT;
  // Dividing first keeps the product in range. 524288 pages of 4096 bytes give 131072 * 4096, or
  // 512 MB, which is below the default and is used.
  const size_t quarter = static_cast<size_t>(pages) / 4 * static_cast<size_t>(pageSize);
  return std::min(DEFAULT_MEMORY_LIMIT, quarter);
}

ScriptBudget::ScriptBudget(const ScriptLimits& limits)
    : limitMicros(microsecondsOf(limits.timeLimitSeconds)),
      limitBytes(limits.memoryLimitBytes != 0 ? limits.memoryLimitBytes : defaultScriptMemoryLimit()) {}

lua_State* ScriptBudget::newState() {
  lua_State* lua = lua_newstate(allocate, this);
  if (lua != nullptr) installHook(lua, CLOCK_INTERVAL);
  return lua;
}

ScriptBudget* ScriptBudget::of(lua_State* lua) {
  void* self = nullptr;
  return lua_getallocf(lua, &self) == allocate ? static_cast<ScriptBudget*>(self) : nullptr;
}

void* ScriptBudget::allocate(void* self, void* block, size_t oldSize, size_t newSize) {
  ScriptBudget& budget = *static_cast<ScriptBudget*>(self);
  // A null block holds nothing, whatever oldSize says.
  const size_t held = block != nullptr ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    budget.bytes -= held;
    return nullptr;
  }
  // bytes never exceeds the limit, so the room left is never negative.
  if (newSize > held && newSize - held > budget.limitBytes - budget.bytes) return nullptr;
  // If this fails the old block is still valid, so its bytes stay counted. With 900 of 1000 bytes
  // in use, growing a block from 100 to 180 leaves 980; growing it to 250 was refused above.
  void* moved = std::realloc(block, newSize);
  if (moved == nullptr) return nullptr;
  budget.bytes = budget.bytes - held + newSize;
  return moved;
}

void ScriptBudget::installHook(lua_State* lua, int interval) {
  if (limitMicros == 0 && !stopping)
    lua_sethook(lua, nullptr, 0, 0);
  else
    lua_sethook(lua, hook, LUA_MASKCOUNT, interval);
}

void ScriptBudget::hook(lua_State* lua, lua_Debug* event) {
  ScriptBudget* budget = of(lua);
  if (budget == nullptr) return;
  if (budget->stopping) budget->raiseStop(lua);
  if (budget->depth == 0 || budget->limitMicros == 0 || monotonicMicroseconds() < budget->deadline) return;
  char position[128] = "";
  if (lua_getinfo(lua, "Sl", event) != 0 && event->currentline > 0)
    std::snprintf(position, sizeof position, "%s:%d: ", event->short_src, event->currentline);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(budget->limitMicros) / 1e6);
  // The temporary string is gone before raiseStop, whose lua_error may jump past destructors.
  budget->abandonCall(lua,
                      std::string(position) + "the call ran longer than the script time limit of " + seconds + " s");
  budget->raiseStop(lua);
}

void ScriptBudget::raiseStop(lua_State* lua) {
  lua_pushlstring(lua, stopMessage.data(), stopMessage.size());
  lua_error(lua);
  std::abort();  // lua_error does not return
}

void ScriptBudget::abandonCall(lua_State* lua, const std::string& message) {
  // The first message wins.
  if (stopping) return;
  stopping = true;
  stopMessage = message;
  // Needs stopping already set, or a budget without a time limit would remove the hook here.
  installHook(lua, 1);
}

void ScriptBudget::begin() {
  // Nested calls only raise the depth and keep the first deadline.
  if (depth++ == 0) deadline = limitMicros == 0 ? INT64_MAX : monotonicMicroseconds() + limitMicros;
}

void ScriptBudget::end(lua_State* lua) {
  if (--depth != 0 || !stopping) return;
  stopping = false;
  stopMessage.clear();
  // Comes after stopping is cleared, so without a time limit the hook is removed again.
  installHook(lua, CLOCK_INTERVAL);
}

ScriptBudget::Call::Call(lua_State* lua_) : lua(lua_), budget(of(lua_)) {
  if (budget != nullptr) budget->begin();
}

ScriptBudget::Call::~Call() {
  if (budget != nullptr) budget->end(lua);
}
