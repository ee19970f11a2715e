// The error text of a stopped script cut into screen lines: line ends kept,
// a line wider than the screen continued on the next, tabs as spaces.

#include "app/ScriptErrorScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character 10 pixels wide.
int fixedWidth(const std::string& line) { return static_cast<int>(line.size()) * 10; }

struct WrapCase {
  const char* text;
  int maxWidth;
  std::vector<std::string> lines;
};

const WrapCase WRAP_CASES[] = {
    {"one line", 200, {"one line"}},
    {"first\nsecond\n", 200, {"first", "second"}},
    {"a\n\nb", 200, {"a", "", "b"}},
    {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
    {"abcdefgh\nxy", 40, {"abcd", "efgh", "xy"}},
    {"\tx", 200, {" x"}},
    // A screen narrower than one character still shows one per line.
    {"abc", 5, {"a", "b", "c"}},
    {"", 200, {}},
};

TEST(ScriptErrorScreen, WrapsTheTextIntoScreenLines) {
  for (const WrapCase& entry : WRAP_CASES)
    EXPECT_EQ(wrapErrorText(entry.text, entry.maxWidth, fixedWidth), entry.lines) << entry.text;
}

}  // namespace
