// The authors' guide to the script API (docs/scripting.md) against the
// registration table: one "### name" section per registered function and
// none for a name the engine does not register, each with its arguments,
// results, fatal ends and a one-line example that calls it, and the
// argument-count condition it names is the one the function reports.

#include "script/LuaFuncs.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

std::string guidePath() { return sourceTreeFolder() + "/docs/scripting.md"; }

struct GuideSection {
  std::string text;
  int count = 0;
};

// The text under each level-3 heading, up to the next heading of level 1 to
// 3, by heading; headings inside code blocks do not count.
std::map<std::string, GuideSection> functionSections(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file.good()) << "cannot read " << path;
  std::map<std::string, GuideSection> sections;
  GuideSection* current = nullptr;
  bool inCode = false;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("```", 0) == 0) inCode = !inCode;
    if (!inCode && line.rfind("### ", 0) == 0) {
      current = &sections[line.substr(4)];
      current->count += 1;
      continue;
    }
    if (!inCode && (line.rfind("# ", 0) == 0 || line.rfind("## ", 0) == 0)) {
      current = nullptr;
      continue;
    }
    if (current != nullptr) current->text += line + "\n";
  }
  return sections;
}

std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  for (const char* name : scriptApiFunctionNames()) names.push_back(name);
  return names;
}

TEST(ScriptGuide, DocumentsEveryRegisteredFunctionOnceAndNoOther) {
  const std::vector<std::string> names = registeredNames();
  ASSERT_EQ(names.size(), 62u);
  const std::map<std::string, GuideSection> sections = functionSections(guidePath());
  const std::set<std::string> registered(names.begin(), names.end());
  for (const std::string& name : names) {
    const auto found = sections.find(name);
    if (found == sections.end()) {
      ADD_FAILURE() << "docs/scripting.md has no \"### " << name << "\" section";
      continue;
    }
    EXPECT_EQ(found->second.count, 1) << name << " is documented more than once";
  }
  for (const auto& section : sections)
    EXPECT_TRUE(registered.count(section.first) != 0)
        << "docs/scripting.md documents \"" << section.first << "\", which the engine does not register";
}

TEST(ScriptGuide, EverySectionHasItsPartsAndAnExampleCallingTheFunction) {
  const std::map<std::string, GuideSection> sections = functionSections(guidePath());
  for (const std::string& name : registeredNames()) {
    const auto found = sections.find(name);
    if (found == sections.end()) continue;  // reported by the test above
    const std::string& text = found->second.text;
    for (const char* part : {"- **Arguments:**", "- **Results:**", "- **Ends the program:**", "- **Example:** `"})
      EXPECT_THAT(text, HasSubstr(part)) << name;
    const size_t example = text.find("- **Example:** `");
    if (example == std::string::npos) continue;
    const size_t start = example + std::string("- **Example:** `").size();
    const std::string code = text.substr(start, text.find('`', start) - start);
    EXPECT_THAT(code, HasSubstr(name + "(")) << name << ": the example does not call it";
    EXPECT_EQ(code.find('\n'), std::string::npos) << name << ": the example is not one line";
  }
}

// The argument-count condition a section names first: "argc == N",
// "argc >= N" or "lua_gettop(lua) == 0"; empty when it names none.
std::string documentedCountCondition(const std::string& text) {
  const size_t ends = text.find("- **Ends the program:**");
  if (ends == std::string::npos) return "";
  static const std::regex condition("`(argc [=>]= [0-9]+|lua_gettop\\(lua\\) == 0)`");
  std::smatch match;
  const std::string rest = text.substr(ends);
  if (!std::regex_search(rest, match, condition)) return "";
  return match[1];
}

// A call with a count the condition refuses: one argument too many for an
// exact count, one too few for a minimum.
int refusedCount(const std::string& condition) {
  if (condition.rfind("lua_gettop", 0) == 0) return 1;
  const int n = std::stoi(condition.substr(condition.rfind(' ') + 1));
  return condition.find(">=") != std::string::npos ? n - 1 : n + 1;
}

void callWithNils(const std::string& name, int count) {
  lua_State* lua = luaL_newstate();
  registerScriptApi(lua);
  lua_getglobal(lua, name.c_str());
  for (int i = 0; i < count; ++i) lua_pushnil(lua);
  lua_pcall(lua, count, 0, 0);
  lua_close(lua);
}

class ScriptGuideDeathTest : public ::testing::Test {};

TEST_F(ScriptGuideDeathTest, TheDocumentedArgumentCountIsTheOneTheFunctionReports) {
  const std::map<std::string, GuideSection> sections = functionSections(guidePath());
  for (const std::string& name : registeredNames()) {
    const auto found = sections.find(name);
    if (found == sections.end()) continue;
    const std::string condition = documentedCountCondition(found->second.text);
    if (name == "getPeriodDuration") {
      // The one function without a count check.
      EXPECT_EQ(condition, "") << name;
      continue;
    }
    if (condition.empty()) {
      ADD_FAILURE() << name << ": no argument-count condition under \"Ends the program\"";
      continue;
    }
    EXPECT_EXIT(callWithNils(name, refusedCount(condition)), ::testing::ExitedWithCode(1),
                HasSubstr("Condition: " + condition + "\n"))
        << name;
  }
}

}  // namespace
