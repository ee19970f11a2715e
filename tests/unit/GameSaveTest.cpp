/*
 * Checks the save format byte by byte, its decoding from damaged input, and the rule that keeps
 * game file names inside the game folder. Expected files are assembled by hand with the put
 * helpers, so an encoder and decoder that were wrong in the same way would still be caught. Names
 * face two checks, one on the text alone and one after symbolic links are resolved, for which a
 * fixture links two scratch folders together.
 */
#include "script/GameSave.h"
#include "script/ScriptHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, whatever the host's byte order. The cast to unsigned keeps the shift
// well defined for negative values.
void putInt(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void putFloat(Bytes& b, float f) {
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  putInt(b, bits);
}

// Builds the fixed 24-byte head of a save: five floats, then the type. Angle Y comes before angle
// X.
Bytes playerRecord(float x, float y, float z, float angleY, float angleX, int32_t type) {
  Bytes b;
  for (float f : {x, y, z, angleY, angleX}) putFloat(b, f);
  putInt(b, type);
  return b;
}

TEST(GameSave, EmptySaveIs28BytesAndVariablesAreInNameOrder) {
  PlayerRecord player{Float3(1.f, 2.f, 3.f), 45.f, -10.f, 2};
  // The 24-byte head is followed by a variable count, written even when it is zero: 24 + 4 = 28.
  EXPECT_EQ(encodeGameSave(player, {}).size(), 28u);

  Bytes expected = playerRecord(1.f, 2.f, 3.f, 45.f, -10.f, 2);
  // After the count, each variable is its name length, the name bytes without a terminator, and
  // the value. The map is passed with "b" first, yet "a" must be written first.
  putInt(expected, 2);
  putInt(expected, 1);
  expected.push_back('a');
  putInt(expected, -1);
  putInt(expected, 1);
  expected.push_back('b');
  putInt(expected, 2);
  EXPECT_EQ(encodeGameSave(player, {{"b", 2}, {"a", -1}}), expected);
}

TEST(GameSave, RoundTrip) {
  // An angle of 370 must come back unwrapped, and an empty name is a valid key.
  PlayerRecord player{Float3(-5.5f, 20.f, 1e6f), 370.f, 89.f, 3};
  const std::map<std::string, int32_t> vars = {{"coins", 7}, {"", -3}, {"level", INT_MIN}};
  DecodedGameSave save = decodeGameSave(encodeGameSave(player, vars));
  EXPECT_TRUE(save.hasPosition[0] && save.hasPosition[1] && save.hasPosition[2]);
  EXPECT_EQ(save.position, player.position);
  EXPECT_EQ(save.angleY, 370.f);
  EXPECT_EQ(save.angleX, 89.f);
  EXPECT_TRUE(save.hasMvtType);
  EXPECT_EQ(save.mvtType, 3);
  EXPECT_EQ(save.globalVars, vars);
}

TEST(GameSave, MalformedFilesAreBounded) {
  struct Case {
    const char* what;
    Bytes bytes;
    int nbFieldsRead;  // of the five floats
    bool hasType;
    size_t nbVars;
  };
  // Each case below spoils one thing in this complete head. The counts and lengths are claims the
  // decoder must hold against the bytes really present: a count of 2^31-1 still yields the one
  // variable that follows, and an oversized name yields none.
  Bytes exact24 = playerRecord(1, 2, 3, 4, 5, 1);
  Bytes countMinus1 = exact24;
  putInt(countMinus1, -1);
  Bytes countHuge = exact24;
  putInt(countHuge, INT32_MAX);
  putInt(countHuge, 1);
  countHuge.push_back('x');
  putInt(countHuge, 9);
  Bytes nameHuge = exact24;
  putInt(nameHuge, 1);
  putInt(nameHuge, INT32_MAX);
  Bytes type9 = playerRecord(1, 2, 3, 4, 5, 9);
  Bytes nanPosition = playerRecord(NAN, 2, INFINITY, 4, 5, 0);
  Bytes missingValue = exact24;
  putInt(missingValue, 1);
  putInt(missingValue, 2);
  missingValue.push_back('h');
  missingValue.push_back('i');
  // Fields are judged separately, so a bad one does not discard the rest. Ten bytes hold two whole
  // floats and half of a third; the NaN and the infinity cost only their own coordinates, leaving
  // 3 of 5.
  const Case cases[] = {
      {"empty", {}, 0, false, 0},
      {"10 bytes", Bytes(exact24.begin(), exact24.begin() + 10), 2, false, 0},
      {"exactly 24 bytes", exact24, 5, true, 0},
      {"count -1", countMinus1, 5, true, 0},
      {"count 2^31-1", countHuge, 5, true, 1},
      {"name length 2^31-1", nameHuge, 5, true, 0},
      {"movement type 9", type9, 5, false, 0},
      {"NaN position", nanPosition, 3, true, 0},
      {"missing value", missingValue, 5, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedGameSave save = decodeGameSave(c.bytes);
    int read = save.hasPosition[0] + save.hasPosition[1] + save.hasPosition[2] + save.hasAngleY + save.hasAngleX;
    EXPECT_EQ(read, c.nbFieldsRead);
    EXPECT_EQ(save.hasMvtType, c.hasType);
    EXPECT_EQ(save.globalVars.size(), c.nbVars);
  }
  // A name whose value is cut off is still stored, with -1.
  EXPECT_EQ(decodeGameSave(missingValue).globalVars.at("hi"), -1);
  EXPECT_EQ(decodeGameSave(countHuge).globalVars.at("x"), 9);
}

// The first name has length 3 but holds a zero in the middle, so it shrinks to "a" and collides
// with the second record. The later value, 5, wins.
TEST(GameSave, NamesAreCutAtTheFirstZeroAndLaterRecordsReplace) {
  Bytes b = playerRecord(0, 0, 0, 0, 0, 0);
  putInt(b, 2);
  putInt(b, 3);
  b.insert(b.end(), {'a', 0, 'z'});
  putInt(b, 1);
  putInt(b, 1);
  b.push_back('a');
  putInt(b, 5);
  EXPECT_EQ(decodeGameSave(b).globalVars, (std::map<std::string, int32_t>{{"a", 5}}));
}

// Only a whole ".." component is refused, so dots within a name pass. Backslashes count as
// separators on every platform.
TEST(GameSave, FileNamesStayInsideTheGameFolder) {
  for (const char* good : {"save.dat", "saves/slot1.dat", "a..b", ".hidden", "x/..y"})
    EXPECT_TRUE(isSafeGameFileName(good)) << good;
  for (const char* bad : {"", "/etc/passwd", "../save", "saves/../../x", "..", "a/..", "\\x", "a\\..\\b"})
    EXPECT_FALSE(isSafeGameFileName(bad)) << bad;
  // The explicit length keeps the embedded zero in the string; a C function given this name would
  // see just "..".
  EXPECT_FALSE(isSafeGameFileName(std::string("..\0x", 4)));
}

// A game folder with links that lead out of it and links that stay in it.
class GameFolderLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    game.write("saves/kept.sav", "x");
    outside.write("slot.sav", std::string(encodeGameSaveText()));
    std::filesystem::create_directory_symlink(outside.path(), game.pathOf("outside"));
    std::filesystem::create_symlink(outside.pathOf("slot.sav"), game.pathOf("linked.sav"));
    // A relative link target is resolved from the link's own folder, so "saves" here means the one
    // inside the game folder.
    std::filesystem::create_directory_symlink("saves", game.pathOf("inside"));
    std::filesystem::create_symlink("saves/kept.sav", game.pathOf("kept_link.sav"));
    // The target does not exist, but a save written through this link would create it outside.
    std::filesystem::create_symlink(outside.pathOf("missing.sav"), game.pathOf("dangling.sav"));
  }

  // Both fills the outside slot and gives its expected size later. As it is a valid save, a load
  // that wrongly went through would replace the variables and be noticed.
  static std::string encodeGameSaveText() {
    const Bytes bytes = encodeGameSave(PlayerRecord{}, {{"coins", 7}});
    return std::string(bytes.begin(), bytes.end());
  }

  ScopedScratchFolder game{"game-folder"};
  ScopedScratchFolder outside{"outside-folder"};
};

TEST_F(GameFolderLinks, OnlyPathsThatStayInsideAfterTheLinksAreTaken) {
  CurrentFolder current(game.path());
  // Several of these files, and even the folder "missing", do not exist: a new save must be
  // allowed before there is anything to resolve.
  for (const char* inside : {"slot.sav", "saves/new.sav", "inside/new.sav", "kept_link.sav", "inside/kept.sav",
                             "missing/new.sav"})
    EXPECT_TRUE(resolvesInsideGameFolder(inside)) << inside;
  for (const char* leaving : {"outside/x.sav", "outside/slot.sav", "linked.sav", "dangling.sav", "outside"})
    EXPECT_FALSE(resolvesInsideGameFolder(leaving)) << leaving;
}

TEST_F(GameFolderLinks, SavesAndLoadsThroughALinkOutsideAreRefused) {
  CurrentFolder current(game.path());
  const std::string refusal = "ERROR : game file name refused (it must stay inside the game folder): '";
  struct Case {
    const char* name;
    void (*request)(const std::string&);
  };
  // A refused request touches neither the world nor the files: none exists here.
  const Case cases[] = {{"outside/new.sav", saveGameFile}, {"linked.sav", saveGameFile},
                        {"outside/slot.sav", loadGameFile}, {"linked.sav", loadGameFile}};
  for (const Case& c : cases) {
    // Set again for each case, so a load that got through cannot affect the next comparison.
    scriptHost().globalVars = {{"kept", 1}};
    ::testing::internal::CaptureStderr();
    c.request(c.name);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), refusal + c.name + "'\n");
    EXPECT_EQ(scriptHost().globalVars, (std::map<std::string, int32_t>{{"kept", 1}})) << c.name;
  }
  // The script host is shared by the whole process, so the variables are cleared for the tests
  // that follow.
  scriptHost().globalVars.clear();
  EXPECT_FALSE(std::filesystem::exists(outside.pathOf("new.sav")));
  // Size is enough to reveal an overwrite: a save with "kept" encodes to 40 bytes, the original
  // with "coins" to 41. The link itself must also survive and not be replaced by a regular file.
  EXPECT_EQ(std::filesystem::file_size(outside.pathOf("slot.sav")), encodeGameSaveText().size());
  EXPECT_TRUE(std::filesystem::is_symlink(game.pathOf("linked.sav")));
}

}  // namespace
