// The game script's standard functions and limits: what the safe libraries
// answer, which names stay out, and how a call that runs too long or a
// state that grows too large is stopped (also when the script tries to
// catch the stop), as the program reports it or, under --watch, keeps it.

#include "script/LuaFuncs.h"
#include "script/ScriptHost.h"
#include "script/ScriptLibraries.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <set>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

// world.lua with the given text in a scratch folder, loaded by the host.
std::unique_ptr<ScriptState> loadScript(const ScopedScratchFolder& folder, const std::string& source,
                                        const ScriptLimits& limits = ScriptLimits()) {
  // The script is written before the folder changes, and the write goes through the scratch folder
  // object rather than the current one.
  folder.write("world.lua", source);
  // This guard needs its name: an unnamed temporary would end at the semicolon, before
  // createScriptState runs on the next line.
  CurrentFolder inside(folder.path());
  return createScriptState(nullptr, nullptr, limits);
}

// One Lua expression and the text it must give. The expression is pasted into
// print(tostring(...)), so statements have to sit in a function that is called on the spot.
// tostring looks at its first argument only, which is why unpack({4, 5}) expects 4.
struct PrintedCase {
  const char* expression;
  // Only the text after the "lua print: " prefix, without the line end; the test adds both.
  const char* printed;
};

// Cases join several calls to cover more in one line. For example, the sort case turns {3, 1, 2}
// into 1 2 3, appends 9, then removes the first element, leaving "2 3 9".
const PrintedCase PRINTED[] = {
    {"string.format('%5.2f|%d|%s', math.pi, 42, 'x')", " 3.14|42|x"},
    {"math.floor(-2.5) .. ' ' .. math.ceil(2.1) .. ' ' .. math.abs(-3)", "-3 3 3"},
    {"math.max(3, 7, 5) + math.min(2, 1)", "8"},
    {"math.sqrt(16) + math.fmod(7, 3)", "5"},
    {"'<' .. tostring(math.huge) .. '>'", "<inf>"},
    {"string.rep('ab', 3) .. ('Hello'):upper() .. string.sub('cubeworld', 1, 4)", "abababHELLOcube"},
    {"string.byte('A') .. string.char(66) .. #string.lower('ABC')", "65B3"},
    {"(string.gsub('hello world', 'o', '0'))", "hell0 w0rld"},
    {"string.find('a.b', '.', 1, true)", "2"},
    {"string.match('coins: 12', '%d+')", "12"},
    {"table.concat({1, 2, 3}, ',')", "1,2,3"},
    {"(function() local t = {3, 1, 2} table.sort(t) table.insert(t, 9) table.remove(t, 1) "
     "return table.concat(t, ' ') end)()",
     "2 3 9"},
    {"(function() local n = 0 for _, v in pairs({a = 1, b = 2}) do n = n + v end return n end)()", "3"},
    {"(function() local s = '' for i, v in ipairs({'x', 'y'}) do s = s .. i .. v end return s end)()", "1x2y"},
    {"(function() local k = next({7}) return k end)()", "1"},
    {"select('#', 1, nil, 3) .. select(2, 'a', 'b')", "3b"},
    {"type({}) .. type(print) .. type(nil)", "tablefunctionnil"},
    {"tonumber('0x10') + tonumber('2')", "18"},
    {"select(2, pcall(error, 'boom', 0))", "boom"},
    {"select(2, xpcall(function() error('x', 0) end, function(m) return 'handled ' .. m end))", "handled x"},
    {"rawequal('a', 'a')", "true"},
    {"rawget(setmetatable({}, {__index = function() return 1 end}), 'k')", "nil"},
    {"(function() local t = {} rawset(t, 'k', 5) return t.k end)()", "5"},
    {"getmetatable(setmetatable({}, {__metatable = 'locked'}))", "locked"},
    {"unpack({4, 5})", "4"},
    {"(function() assert(1) return 'engine assert passes a number' end)()", "engine assert passes a number"},
};

// Every standard function that could reach outside the game, and the
// base library's other names.
const char* const ABSENT[] = {
    "io",        "os",     "debug",      "package",  "require",     "module",         "dofile",
    "loadfile",  "load",   "loadstring", "getfenv",  "setfenv",     "collectgarbage", "newproxy",
    "coroutine", "gcinfo", "_G",         "_VERSION", "string.dump",
};

// The state is created and destroyed within the capture, so the returned text holds what loading
// prints as well as anything printed on closing.
std::string printedLines(const std::string& source) {
  ScopedScratchFolder folder("libraries");
  testing::internal::CaptureStdout();
  { std::unique_ptr<ScriptState> state = loadScript(folder, source); }
  return testing::internal::GetCapturedStdout();
}

TEST(ScriptLibraries, ExpressionsPrintTheirResults) {
  std::string source;
  std::string expected;
  for (const PrintedCase& entry : PRINTED) {
    source += std::string("print(tostring(") + entry.expression + "))\n";
    expected += std::string("lua print: ") + entry.printed + "\n";
  }
  // All the expressions run as one script, so an error in one also loses the lines of those after
  // it.
  const std::string out = printedLines(source);
  // Cuts off whatever is printed before the first script line, then compares the rest whole: order
  // counts, and nothing may stand between the last result and "done.". With no script line at all,
  // find returns npos and substr throws, which fails the test.
  EXPECT_EQ(out.substr(out.find("lua print:")), expected + "done.\n");
}

TEST(ScriptLibraries, UnsafeNamesAreNil) {
  std::string source;
  std::string expected;
  for (const char* name : ABSENT) {
    // The name goes in twice, quoted as a label and bare as an expression. type of a missing
    // global is "nil" and raises no error, while string.dump also needs the string table to exist.
    source += std::string("print('") + name + " ' .. type(" + name + "))\n";
    expected += std::string("lua print: ") + name + " nil\n";
  }
  const std::string out = printedLines(source);
  EXPECT_EQ(out.substr(out.find("lua print:")), expected + "done.\n");
}

TEST(ScriptLibraries, GlobalsAreTheEngineFunctionsTheSafeFunctionsAndThreeTables) {
  ScopedScratchFolder folder("libraries");
  std::unique_ptr<ScriptState> state = loadScript(folder, "");
  // The 17 has to match the length of the array. Since assert is in both lists and a set keeps it
  // once, the base names add 16 to the 62 engine names; with the three tables that makes 81.
  std::set<std::string> expected(SAFE_BASE_FUNCTIONS, SAFE_BASE_FUNCTIONS + 17);
  for (const char* name : scriptApiFunctionNames()) expected.insert(name);
  expected.insert({"math", "string", "table"});
  std::set<std::string> globals;
  lua_State* lua = state->get();
  // A nil key starts the walk. lua_next then replaces the key with the next key and its value;
  // popping just the value leaves the key for the following step. lua_tostring would convert a
  // numeric key in place and confuse lua_next, so the walk relies on string keys.
  lua_pushnil(lua);
  while (lua_next(lua, LUA_GLOBALSINDEX) != 0) {
    lua_pop(lua, 1);
    globals.insert(lua_tostring(lua, -1));
  }
  EXPECT_EQ(globals, expected);
  // assert is both an engine function and a base one.
  EXPECT_EQ(globals.size(), 62u + 16u + 3u);
}

TEST(ScriptLibraries, PrintAndAssertStayTheEngines) {
  // The engine's print shows a number to the nearest integer.
  const std::string out = printedLines("print(2.5) print(3.5)");
  // Two halves are needed to pin the rounding: 2.5 gives 2 and 3.5 gives 4, so ties go to the even
  // number. Rounding halves up would print 3 first, and cutting off the fraction would print 3
  // second.
  EXPECT_THAT(out, HasSubstr("lua print: 2\nlua print: 4\n"));
}

// Empty, but its name matters: googletest runs suites ending in DeathTest before the others.
class ScriptLimitsDeathTest : public ::testing::Test {};

// The report of a script whose lua_loop (or top level) breaks a limit.
struct LimitCase {
  const char* what;
  const char* source;
  // Seconds first, then bytes: 16u << 20 is 16777216, or 16 MiB. A zero leaves that limit out, so
  // a case can aim at one limit alone.
  ScriptLimits limits;
  // Matched as a part of the error output. Cases that do not pin how or where the stop is reported
  // give just the common start.
  const char* message;
};

const char* const LOOP_MESSAGE =
    "Message: lua ('calling function lua_loop'): world.lua:1: the call ran longer than the script time limit of "
    "0.05 s\n";

// The doubling string starts at 1 byte and would reach 2^24 bytes, the whole 16 MiB, by its 24th
// doubling. In the pcall cases the script catches errors and loops on, so the program ends only if
// the stop gets past the catch.
const LimitCase LIMIT_CASES[] = {
    {"endless loop", "function lua_loop() while true do end end", {0.05, 0}, LOOP_MESSAGE},
    {"endless loop caught by pcall again and again",
     "function lua_loop() while true do pcall(function() while true do end end) end end",
     {0.05, 0},
     LOOP_MESSAGE},
    {"endless loop in an error handler",
     "function lua_loop() xpcall(function() error('x') end, function() while true do end end) end",
     {0.05, 0},
     "Message: lua ('calling function lua_loop'): "},
    {"endless loop at the top level",
     "while true do end",
     {0.05, 0},
     "Message: lua ('in file world.lua'): world.lua:1: the call ran longer than the script time limit of 0.05 s\n"},
    {"string doubling",
     "function lua_loop() local s = 'x' while true do s = s .. s end end",
     {0, 16u << 20},
     "Message: lua ('calling function lua_loop'): not enough memory\n"},
    {"doubling caught by pcall",
     "function lua_loop() local t = {} while true do pcall(function() t[#t + 1] = string.rep('x', 1048576) end) "
     "end end",
     {0.05, 16u << 20},
     "Message: lua ('calling function lua_loop'): "},
    {"one huge string",
     "function lua_loop() local s = string.rep('x', 1e9) end",
     {0, 16u << 20},
     "Message: lua ('calling function lua_loop'): not enough memory\n"},
    {"pattern too deep",
     "function lua_loop() string.find(string.rep('a', 1e5), string.rep('a?', 1e5)) end",
     {0, 0},
     "Message: lua ('calling function lua_loop'): world.lua:1: pattern too complex"},
};

void runLoop(const std::string& source, const ScriptLimits& limits) {
  ScopedScratchFolder folder("limits");
  std::unique_ptr<ScriptState> state = loadScript(folder, source, limits);
  callGameCallback(state->get(), "lua_loop");
  // Reached only when no limit stopped the script; code 0 then fails the expected exit code 1.
  // std::exit does not unwind the stack, so the local state and folder are not destroyed here.
  std::exit(0);
}

TEST_F(ScriptLimitsDeathTest, CallsPastALimitEndWithTheReport) {
  // EXPECT_EXIT runs the statement in a child process, so the exit leaves this loop free to go on
  // to the next case.
  for (const LimitCase& entry : LIMIT_CASES)
    EXPECT_EXIT(runLoop(entry.source, entry.limits), ::testing::ExitedWithCode(1), HasSubstr(entry.message))
        << entry.what;
}

// Under --watch the stop is kept with its position, nothing of the script
// runs after it, and the next state starts afresh.
TEST(ScriptLimits, AKeptStopEndsTheCallAndTheNextStateRuns) {
  ScriptHost& host = scriptHost();
  // Set before the script is loaded, so that it already holds for the top level.
  host.keepScriptErrors = true;
  host.scriptError.clear();
  ScopedScratchFolder folder("limits");
  {
    std::unique_ptr<ScriptState> state = loadScript(
        folder,
        "n = 0\nfunction lua_loop()\n  n = n + 1\n  while true do pcall(function() while true do end end) end\nend",
        {0.05, 0});
    testing::internal::CaptureStderr();
    callGameCallback(state->get(), "lua_loop");
    // The second call must do nothing: n stays at 1, and the captured error output still equals
    // the single kept report.
    callGameCallback(state->get(), "lua_loop");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(host.scriptError, HasSubstr("lua ('calling function lua_loop'): world.lua:"));
    EXPECT_THAT(host.scriptError, HasSubstr("the call ran longer than the script time limit of 0.05 s\n"));
    EXPECT_THAT(host.scriptError, HasSubstr("  world.lua:4: in function <world.lua:2>\n"));
    EXPECT_EQ(err, host.scriptError);
    EXPECT_EQ(getNbObjects(state->get()), 0);
    lua_getglobal(state->get(), "n");
    EXPECT_EQ(lua_tointeger(state->get(), -1), 1) << "the script ran after the stop";
    lua_pop(state->get(), 1);
  }
  // Emptied so that the last check on scriptError speaks for the second state alone. The first
  // state is already destroyed by the end of its block.
  host.scriptError.clear();
  testing::internal::CaptureStdout();
  {
    std::unique_ptr<ScriptState> state = loadScript(folder, "function lua_loop() print('runs again') end");
    callGameCallback(state->get(), "lua_loop");
  }
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("lua print: runs again\n"));
  EXPECT_EQ(host.scriptError, "");
  // The host outlives this test, so the flag is put back for those that follow. The checks above
  // are EXPECT, which do not return early on failure.
  host.keepScriptErrors = false;
}

}  // namespace
