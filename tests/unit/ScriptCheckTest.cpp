// What a script gives the engine functions is checked: without --watch a
// failed check ends the program with its report; under --watch it is a
// kept script error naming the engine function and the script line, the
// rest of the call does not run (not even under pcall), what the function
// had made is destroyed, and the next script state runs.

#include "script/ScriptHost.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct CheckCase {
  const char* what;
  // Line 2 of lua_loop, which prints "went on" after it.
  const char* mistake;
  // The report's condition (and message) without --watch.
  const char* report;
  // What the kept error says after "world.lua:2: ".
  const char* kept;
  // Whether the report is preceded by "lua: world.lua:2: in NAME: ...":
  // not when the engine function's caller is a library function.
  bool callerNamed = true;
};

const CheckCase CHECK_CASES[] = {
    {"red above 255", "setColor(300, 0, 0, 0)", "Condition: r < 256 && g < 256 && b < 256 && a < 256",
     "setColor: r < 256 && g < 256 && b < 256 && a < 256"},
    {"negative fog blue", "setFogColor(0, 0, -1)", "Condition: r >= 0 && g >= 0 && b >= 0",
     "setFogColor: r >= 0 && g >= 0 && b >= 0"},
    {"a sprite handle that is a number", "draw2DSprite(7, 0, 0)", "Condition: spritep != 0",
     "draw2DSprite: spritep != 0"},
    {"a model handle that is nil", "unload3DModel(nil)", "Condition: modelp != 0", "unload3DModel: modelp != 0"},
    {"a sound handle that is a table", "playSound({})", "Condition: soundp != 0", "playSound: soundp != 0"},
    {"false assert", "assert(0)", "Message: An assert condition into lua script was false.",
     "assert: An assert condition into lua script was false. (lua_tointeger(lua, 1))"},
    {"text that is nil", "drawText(nil, 1, 2)", "Condition: lua_isstring(lua, 1)", "drawText: lua_isstring(lua, 1)"},
    {"a frame name that is nil after one that is not", "load3DModelAnimated(100, 'a.obj', nil)",
     "Condition: lua_isstring(lua, 3)", "load3DModelAnimated: lua_isstring(lua, 3)"},
    {"getKey of two letters", "getKey('ab')", "Condition: chars.size() == 1", "getKey: chars.size() == 1"},
    {"a global variable set to nil", "setGlobalVar('coins', nil)", "Condition: lua_isnumber(lua, 2)",
     "setGlobalVar: lua_isnumber(lua, 2)"},
    {"no current object", "setObjectLocalVariable1(5)", "Condition: currentObject != NULL",
     "setObjectLocalVariable1: currentObject != NULL"},
    {"no world yet", "isEditorMode()", "Condition: current != NULL", "isEditorMode: current != NULL"},
    {"wrong argument count", "drawText(1, 2)", "Condition: argc == 3",
     "drawText: wrong number of arguments (argc == 3)"},
    {"called through pcall", "pcall(setColor, 0, 0, 0, 256)", "Condition: r < 256",
     "setColor: r < 256 && g < 256 && b < 256 && a < 256", false},
};

std::string loopWith(const char* mistake) {
  return std::string("function lua_loop()\n  ") + mistake + "\n  print('went on')\nend\n";
}

std::unique_ptr<ScriptState> loadScript(const ScopedScratchFolder& folder, const std::string& source) {
  folder.write("world.lua", source);
  CurrentFolder inside(folder.path());
  return createScriptState(nullptr, nullptr);
}

void runLoopOnce(const char* mistake) {
  ScopedScratchFolder folder("checks");
  std::unique_ptr<ScriptState> state = loadScript(folder, loopWith(mistake));
  callGameCallback(state->get(), "lua_loop");
  std::exit(0);
}

class ScriptCheckDeathTest : public ::testing::Test {};

TEST_F(ScriptCheckDeathTest, WithoutWatchAFailedCheckEndsWithItsReport) {
  ASSERT_FALSE(scriptHost().keepScriptErrors);
  for (const CheckCase& entry : CHECK_CASES) {
    const std::string kept = entry.kept;
    const std::string position = "lua: world.lua:2: in " + kept.substr(0, kept.find(':')) + ": ";
    using Text = ::testing::Matcher<const std::string&>;
    const Text before = entry.callerNamed ? Text(HasSubstr(position)) : Text(Not(HasSubstr("lua: ")));
    EXPECT_EXIT(runLoopOnce(entry.mistake), ::testing::ExitedWithCode(1), AllOf(HasSubstr(entry.report), before))
        << entry.what;
  }
}

// Keeps script errors for the test's length.
class WatchedScript {
 public:
  WatchedScript() {
    scriptHost().keepScriptErrors = true;
    scriptHost().scriptError.clear();
  }
  ~WatchedScript() {
    scriptHost().scriptError.clear();
    scriptHost().keepScriptErrors = false;
  }
  WatchedScript(const WatchedScript&) = delete;
  WatchedScript& operator=(const WatchedScript&) = delete;
};

TEST(ScriptCheck, UnderWatchAFailedCheckIsKeptAndTheNextStateRuns) {
  WatchedScript watched;
  ScriptHost& host = scriptHost();
  ScopedScratchFolder folder("checks");
  for (const CheckCase& entry : CHECK_CASES) {
    host.scriptError.clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      std::unique_ptr<ScriptState> state = loadScript(folder, loopWith(entry.mistake));
      callGameCallback(state->get(), "lua_loop");
      callGameCallback(state->get(), "lua_loop");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.scriptError, std::string("lua ('calling function lua_loop'): world.lua:2: ") + entry.kept +
                                    "\n  world.lua:2: in function <world.lua:1>\n")
        << entry.what;
    EXPECT_EQ(err, host.scriptError) << entry.what;
    EXPECT_THAT(out, Not(HasSubstr("went on"))) << entry.what;

    // The fixed file, loaded again, runs.
    host.scriptError.clear();
    testing::internal::CaptureStdout();
    {
      std::unique_ptr<ScriptState> state = loadScript(folder, loopWith("local fixed = 1"));
      callGameCallback(state->get(), "lua_loop");
    }
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("lua print: went on\n")) << entry.what;
    EXPECT_EQ(host.scriptError, "") << entry.what;
  }
}

// The top level and a callback that is itself an engine function (no
// script instruction runs after the check) are stopped too.
TEST(ScriptCheck, UnderWatchAFailedCheckAtTheTopLevelOrAsTheCallbackIsKept) {
  WatchedScript watched;
  ScriptHost& host = scriptHost();
  ScopedScratchFolder folder("checks");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    std::unique_ptr<ScriptState> state = loadScript(folder, "local x = 1\nsetColor(1, 2, 3, 999)\nprint('went on')\n");
    EXPECT_EQ(host.scriptError,
              "lua ('in file world.lua'): world.lua:2: setColor: r < 256 && g < 256 && b < 256 && a < 256\n"
              "  world.lua:2: in the main chunk\n");
  }
  host.scriptError.clear();
  {
    std::unique_ptr<ScriptState> state = loadScript(folder, "lua_loop = getCurrentObjectPosition\n");
    callGameCallback(state->get(), "lua_loop");
    EXPECT_EQ(host.scriptError, "lua ('calling function lua_loop'): getCurrentObjectPosition: currentObject != NULL\n");
  }
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), Not(HasSubstr("went on")));
}

}  // namespace
