/*
 * Pins the text a fatal error leaves on standard error, the exit code 1 that goes with it, and a
 * few small helpers for conversions, paths, files and time. The report is checked first as a
 * string from fatalReportText, then as the output of real aborts. Those run through EXPECT_EXIT,
 * which executes the statement in a child process, so the test survives and nothing the statement
 * changes in memory reaches later checks.
 */
#include "core/Fatal.h"
#include "core/Support.h"
#include "editor/Editor3D.h"
#include "image/ImageScaler.h"
#include "input/KeyboardManager.h"
#include "world/CubeTypeManager.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::string INTRODUCTION =
    "The program aborted unexpectedly. Please send these informations to the developing team for debug:\n\n"
    "Le programme a quitte inopinement. Merci d'envoyer les informations suivantes a l'equipe de "
    "developpement pour corriger le bug :\n\n"
    "El programa se interrumpe inesperadamente. Por favor enviase estas informaciones a el equipo de "
    "programacion para el depuracion del programa :\n\n";

// Guards the expected copy itself: an accidental edit to the literal above shows up here rather
// than as a puzzling mismatch in the report tests.
TEST(FatalReport, IntroductionIsTheFixed374Characters) { EXPECT_EQ(INTRODUCTION.size(), 374u); }

TEST(FatalReport, TextByteForByte) {
  struct Case {
    const char* condition;
    const char* message;
    int line;
    std::string tail;
  };
  // A null condition or message drops its whole line, label included. With both null, only the
  // newline that ends the version line remains.
  const Case cases[] = {
      {"x > 0", nullptr, 12, "\nCondition: x > 0\n"},
      {nullptr, "boom", 0, "\nMessage: boom\n"},
      {"a", "b", -5, "\nCondition: a\nMessage: b\n"},
      {nullptr, nullptr, 1000, "\n"},
  };
  for (const Case& c : cases) {
    std::string expected = INTRODUCTION + "\n__DATE__ May 14 2010\n__FILE__ src/LuaFuncs.cpp\n__LINE__ " +
                           std::to_string(c.line) + "\n__TIME__ 13:31:10\nProgram version: (unknown)" + c.tail;
    EXPECT_EQ(fatalReportText("May 14 2010", "src/LuaFuncs.cpp", c.condition, c.line, "13:31:10", c.message),
              expected);
  }
}

TEST(FatalReportDeathTest, FailedCheckWritesTheReportAndExitsWithOne) {
  EXPECT_EXIT(
      {
        int value = 0;
        CHECK(value == 1);
      },
      ::testing::ExitedWithCode(1),
      "ERROR : The program aborted unexpectedly\\.(.|\n)*__FILE__ tests/unit/FatalReportTest\\.cpp(.|\n)*"
      "Program version: \\(unknown\\)\nCondition: value == 1\n");
  EXPECT_EXIT(FAIL("a message"), ::testing::ExitedWithCode(1), "\nMessage: a message\n");
}

// Null becomes a dash because passing a null pointer to %s is undefined.
void writeContext(const char* condition, const char* message) {
  std::fprintf(stderr, "context: %s / %s\n", condition != nullptr ? condition : "-", message != nullptr ? message : "-");
}

// The writer is installed inside the first child process only, so the second abort runs without
// one. That is what lets Eq demand the entire output, with no context line in front.
TEST(FatalReportDeathTest, ContextLineComesFirstAndTheReportIsTheComposedText) {
  const std::string report = fatalReportText("May 14 2010", "src/LuaFuncs.cpp", "a", 7, "13:31:10", "b");
  EXPECT_EXIT(
      {
        setFatalContextWriter(writeContext);
        fatalError("May 14 2010", "src/LuaFuncs.cpp", "a", 7, "13:31:10", "b");
      },
      ::testing::ExitedWithCode(1), ::testing::ContainsRegex("^context: a / b\nERROR : The program aborted"));
  // The report written piece by piece is byte for byte the composed text.
  EXPECT_EXIT(fatalError("May 14 2010", "src/LuaFuncs.cpp", "a", 7, "13:31:10", "b"), ::testing::ExitedWithCode(1),
              ::testing::Eq("ERROR : " + report + "\n"));
}

TEST(Support, IntToStringCoversTheWholeRange) {
  // INT_MIN has no positive counterpart in int, so a conversion that simply negates its argument
  // would overflow. 9 and 10 sit on either side of the step to two digits.
  const std::pair<int, const char*> cases[] = {{0, "0"},        {-5, "-5"},          {1000, "1000"},
                                               {9, "9"},        {10, "10"},          {INT_MAX, "2147483647"},
                                               {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(intToString(c.first), c.second);
}

// Bytes above 0x7F must widen without sign extension: 0xE9 stays 0xE9 even where char is signed.
// Narrowing keeps the low byte, so 0x141 becomes 0x41.
TEST(Support, WideAndNarrowConversions) {
  std::string bytes = "a\xE9\xFF";
  std::wstring wide = toWide(bytes);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[1], static_cast<wchar_t>(0xE9));
  EXPECT_EQ(wide[2], static_cast<wchar_t>(0xFF));
  EXPECT_EQ(toNarrow(wide), bytes);
  EXPECT_EQ(toNarrow(std::wstring(1, static_cast<wchar_t>(0x141))), "\x41");
}

// The cut falls after the last separator of either kind, and the separator is kept. A name without
// one gives an empty string.
TEST(Support, PathDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"models/ship.obj", "models/"}, {"a\\b/c.obj", "a\\b/"}, {"a/b\\c.obj", "a/b\\"},
      {"ship.obj", ""},               {"", ""},                {"/", "/"}};
  for (const auto& c : cases) EXPECT_EQ(pathDirectory(c.first), c.second) << c.first;
}

TEST(Support, FileExistsOnlyForRegularFiles) {
  const ScopedScratchFolder directory("support");
  EXPECT_TRUE(fileExists(directory.write("present.txt", "x")));
  EXPECT_FALSE(fileExists(directory.pathOf("absent.txt")));
  EXPECT_FALSE(fileExists(directory.path()));
}

TEST(Support, TimeStartsWithinTheFirstSecondAndGrows) {
  int first = getTimeMs();
  EXPECT_GE(first, 0);
  usleep(20000);
  int second = getTimeMs();
  // 20 ms are slept and 19 demanded, leaving one millisecond of slack.
  EXPECT_GE(second - first, 19);
}

}  // namespace

// The report names a source by its path in the project's flat naming
// (basekit_src/NAME.cpp, src/NAME.cpp), wherever the folders put it.
TEST(FatalReportDeathTest, ReportsNameTheSourceFile) {
  // The newlines around each pattern make it match the complete __FILE__ line, so a longer path
  // ending in the same name would fail.
  EXPECT_EXIT(
      {
        std::vector<uint8_t> out;
        scaleImage(nullptr, 1, 1, 3, 1, 1, out);
      },
      ::testing::ExitedWithCode(1), "\n__FILE__ basekit_src/ImageScaler\\.cpp\n");
  EXPECT_EXIT(CubeTypeManager().removeLastCubeType(), ::testing::ExitedWithCode(1),
              "\n__FILE__ src/CubeTypeManager\\.cpp\n");
  EXPECT_EXIT(
      {
        Editor3D editor(nullptr, nullptr);
        editor.viewQuarter = 4;
        editor.moveDirection(KEY_LEFT);
      },
      ::testing::ExitedWithCode(1), "\n__FILE__ src/Editor3D\\.cpp\n");
}
