/*
 * Checks how an argument list becomes a CommandLine value. Each test passes strings to
 * CommandLine::parse and reads the outcome, the switch fields, the folder and the error text of
 * the result. Accepted lines end in Run or ShowHelp, rejected ones in Refuse with a message
 * compared in full. The tests share no state, so their order does not matter.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Outcome = CommandLine::Outcome;

TEST(CommandLine, SwitchesInAnyPositionAroundTheFolder) {
  // The folder comes last, first and in the middle, and values come both as the next argument and
  // after an equals sign.
  const std::vector<std::vector<std::string>> orders = {
      {"--fullscreen", "--watch", "--no-multisample", "--script-time-limit", "2.5", "--script-memory-limit", "64",
       "game"},
      {"game", "--script-memory-limit=64", "--no-multisample", "--script-time-limit=2.5", "--watch", "--fullscreen"},
      {"--watch", "--script-time-limit", "2.5", "game", "--fullscreen", "--script-memory-limit", "64",
       "--no-multisample"},
  };
  for (const auto& arguments : orders) {
    const CommandLine line = CommandLine::parse(arguments);
    EXPECT_EQ(line.outcome, Outcome::Run) << line.error;
    EXPECT_TRUE(line.fullscreen);
    EXPECT_TRUE(line.watch);
    EXPECT_TRUE(line.noMultisample);
    // 2.5 has an exact binary form, so plain equality holds.
    EXPECT_EQ(line.scriptTimeLimitSeconds, 2.5);
    // The assertion ends the test before an empty optional would be dereferenced.
    ASSERT_TRUE(line.scriptMemoryLimitMb.has_value());
    EXPECT_EQ(*line.scriptMemoryLimitMb, 64);
    EXPECT_EQ(line.gameFolder, "game");
  }
}

TEST(CommandLine, NothingGivenKeepsTheDefaults) {
  const CommandLine line = CommandLine::parse({});
  EXPECT_EQ(line.outcome, Outcome::Run);
  EXPECT_FALSE(line.fullscreen);
  EXPECT_FALSE(line.watch);
  EXPECT_FALSE(line.noMultisample);
  EXPECT_EQ(line.scriptTimeLimitSeconds, 10);
  // No limit is an empty optional, not 0.
  EXPECT_FALSE(line.scriptMemoryLimitMb.has_value());
  EXPECT_EQ(line.gameFolder, "");
}

TEST(CommandLine, FolderNamesAfterTheEndOfSwitches) {
  // Everything after a bare "--" is taken as a folder, even text that spells a switch.
  const CommandLine dash = CommandLine::parse({"--", "--watch"});
  EXPECT_EQ(dash.outcome, Outcome::Run);
  EXPECT_EQ(dash.gameFolder, "--watch");
  EXPECT_FALSE(dash.watch);
  EXPECT_EQ(CommandLine::parse({"-"}).gameFolder, "-");
  // Zero is a valid time limit, while a memory limit of 0 is refused.
  EXPECT_EQ(CommandLine::parse({"--script-time-limit", "0"}).scriptTimeLimitSeconds, 0);
}

TEST(CommandLine, HelpWinsOverOtherSwitchesButNotOverARefusal) {
  EXPECT_EQ(CommandLine::parse({"game", "--help", "--watch"}).outcome, Outcome::ShowHelp);
  // Parsing has to go on after --help, or the unknown switch behind it would go unnoticed.
  EXPECT_EQ(CommandLine::parse({"--help", "--nope"}).outcome, Outcome::Refuse);
}

TEST(CommandLine, RefusesUnknownSwitchesAndBadValues) {
  // Switch names are case sensitive and a number must use up its whole text, so "5s" fails. "inf"
  // and "nan" are refused although strtod would accept them.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--Fullscreen"}, "unknown switch '--Fullscreen'"},
      {{"-x"}, "unknown switch '-x'"},
      {{"--watch=yes"}, "switch '--watch' takes no value"},
      {{"--script-time-limit"}, "switch '--script-time-limit' needs a value"},
      {{"--script-time-limit", "-1"}, "--script-time-limit needs a number of seconds, 0 or more (not '-1')"},
      {{"--script-time-limit", "ten"}, "--script-time-limit needs a number of seconds, 0 or more (not 'ten')"},
      {{"--script-time-limit=5s"}, "--script-time-limit needs a number of seconds, 0 or more (not '5s')"},
      {{"--script-time-limit", "inf"}, "--script-time-limit needs a number of seconds, 0 or more (not 'inf')"},
      {{"--script-time-limit", ""}, "--script-time-limit needs a number of seconds, 0 or more (not '')"},
      {{"--script-memory-limit", "0"}, "--script-memory-limit needs a number of megabytes above 0 (not '0')"},
      {{"--script-memory-limit", "-64"}, "--script-memory-limit needs a number of megabytes above 0 (not '-64')"},
      {{"--script-memory-limit", "nan"}, "--script-memory-limit needs a number of megabytes above 0 (not 'nan')"},
      {{"one", "two"}, "more than one game folder ('one', 'two')"},
      {{""}, "the game folder is an empty name"},
  };
  for (const auto& [arguments, error] : cases) {
    const CommandLine line = CommandLine::parse(arguments);
    EXPECT_EQ(line.outcome, Outcome::Refuse) << error;
    EXPECT_EQ(line.error, error);
  }
}

TEST(CommandLine, UsageNamesEverySwitch) {
  const std::string usage = CommandLine::usage();
  for (const char* name : {"GAME_FOLDER", "--fullscreen", "--watch", "--script-time-limit SECONDS",
                           "--script-memory-limit MB", "--no-multisample", "--help"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  EXPECT_EQ(usage.back(), '\n');
}

TEST(CommandLine, TakesArgvAfterTheProgramPath) {
  const char* argv[] = {"cubeworld", "--watch", "game"};
  // The count of 3 includes the program path. If argv[0] were not skipped, "cubeworld" and "game"
  // would be two folders and the line would be refused.
  const CommandLine line = CommandLine::parse(3, argv);
  EXPECT_TRUE(line.watch);
  EXPECT_EQ(line.gameFolder, "game");
}

}  // namespace
