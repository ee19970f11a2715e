#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
struct lua_Debug;

// What one game script may use.
struct ScriptLimits {
  // Seconds one call into the script may run; 0 for no limit.
  double timeLimitSeconds = 10;
  // Bytes its interpreter state may hold; 0 for defaultScriptMemoryLimit().
  size_t memoryLimitBytes = 0;
};

// 1 GB, or a quarter of the machine's memory when that is less.
size_t defaultScriptMemoryLimit();

// The allocator and the instruction-count hook of one interpreter state.
// Past the memory budget an allocation fails, and the interpreter raises
// its "not enough memory" error. A call that runs past the time limit is
// stopped at a script instruction with an error naming its script line;
// once stopped (or abandoned after an error the host keeps), every further
// instruction raises the error again until the outermost call returns, so
// a pcall in the script cannot hold it. A loop inside one C function (a
// library function) is not interrupted.
class ScriptBudget {
 public:
  explicit ScriptBudget(const ScriptLimits& limits);
  ScriptBudget(const ScriptBudget&) = delete;
  ScriptBudget& operator=(const ScriptBudget&) = delete;

  // A new interpreter state that allocates through this budget and runs
  // the hook; null when its first allocation does not fit. The budget must
  // outlive it.
  lua_State* newState();
  // The budget a state allocates through; null for another allocator.
  static ScriptBudget* of(lua_State* lua);

  // Stops the script code that is running with `message`, at its next
  // instruction and every one after, until the outermost call ends.
  void abandonCall(lua_State* lua, const std::string& message);
  // True from abandonCall to the end of the outermost call; its message.
  bool abandoned() const { return stopping; }
  const std::string& abandonMessage() const { return stopMessage; }

  size_t bytesInUse() const { return bytes; }
  size_t memoryLimit() const { return limitBytes; }

  // One call into the script. Only the outermost of nested calls measures
  // the time, so the calls the engine makes inside one (an object's draw
  // function inside the frame's lua_loop) share its limit.
  class Call {
   public:
    explicit Call(lua_State* lua);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    lua_State* lua;
    ScriptBudget* budget;
  };

 private:
  static void* allocate(void* self, void* block, size_t oldSize, size_t newSize);
  static void hook(lua_State* lua, lua_Debug* event);
  void begin();
  void end(lua_State* lua);
  [[noreturn]] void raiseStop(lua_State* lua);
  void installHook(lua_State* lua, int interval);

  int64_t limitMicros;
  size_t limitBytes;
  size_t bytes = 0;
  int depth = 0;
  int64_t deadline = 0;
  bool stopping = false;
  std::string stopMessage;
};
