/*
 * Drives the cube type dialog and the one-line editor prompt key by key, as a keyboard would, and
 * checks the state they are left in. Each key goes to handleKey with a font, and the returned
 * outcome tells whether the question is still open, answered or cancelled. The font is synthetic,
 * so no picture file is read. The free functions that check face pictures, type numbers and prefab
 * names are tested directly with tables of inputs.
 */
#include "editor/CubeTypeDialog.h"
#include "editor/EditorPrompt.h"
#include "text/FontMetrics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Outcome = CubeTypeDialog::Outcome;

// A font with a glyph for every character from '!' to '~'.
FontMetrics fullFont() {
  // Glyph g inks only column 1 + 3g, so '!' is at column 1 and '~' at column 280. The two empty
  // columns after each one keep the runs apart and close the last.
  std::vector<bool> empty(1024, true);
  for (int glyph = 0; glyph < 94; ++glyph) empty[static_cast<size_t>(1 + glyph * 3)] = false;
  FontMetrics metrics;
  metrics.scanGlyphs(empty, 1024, 20);
  return metrics;
}

// A dialog together with the font that its key handler needs.
struct Dialog {
  // Returns the outcome of the last key only; an empty string sends nothing and gives Asking. The
  // cast keeps characters above 127 from turning negative.
  Outcome type(const std::string& keys) {
    Outcome last = Outcome::Asking;
    for (char c : keys) last = dialog.handleKey(static_cast<unsigned char>(c), font);
    return last;
  }
  CubeTypeDialog dialog;
  FontMetrics font = fullFont();
};

TEST(CubeTypeDialog, TenAnswersDescribeTheType) {
  Dialog d;
  d.dialog.start(false);
  EXPECT_EQ(d.dialog.step, 1);
  EXPECT_FALSE(d.dialog.modifiesCurrent);
  EXPECT_EQ(d.type("top.png\r"), Outcome::Asking);
  EXPECT_EQ(d.dialog.step, 2);
  // The text stays for the next question; backspace edits it.
  EXPECT_EQ(d.dialog.text, "top.png");
  // Seven backspaces remove the seven characters of "top.png" before the new name is typed.
  d.type(std::string(7, '\b') + "dirt.png\r");
  // Four bare Returns give questions 3 to 6 the text that is still in the line.
  d.type("\r\r\r\r");
  EXPECT_EQ(d.dialog.step, 7);
  EXPECT_EQ(d.dialog.textureNames,
            (CubeFaceNames{"top.png", "dirt.png", "dirt.png", "dirt.png", "dirt.png", "dirt.png"}));
  // Options: only 'y' and 'n' answer; 'y' stores 0.
  d.type("xY\rn");
  // 'x', 'Y' and Return are ignored, so only the final 'n' moves from question 7 to 8.
  EXPECT_EQ(d.dialog.step, 8);
  d.type("yn");
  EXPECT_EQ(d.dialog.step, 10);
  // The answers n, y, n are stored as 1, 0, 1. The questions ask for the opposite of the option
  // they fill, so "no" to stretching turns repeat on.
  EXPECT_EQ(d.dialog.textureOptions, (std::array<uint8_t, 3>{1, 0, 1}));
  EXPECT_EQ(d.dialog.answerText(7), "no");
  EXPECT_EQ(d.dialog.answerText(8), "yes");
  EXPECT_EQ(d.dialog.answerText(2), "dirt.png");
  EXPECT_TRUE(d.dialog.textureRepeat());
  EXPECT_FALSE(d.dialog.textureFullScale());
  EXPECT_TRUE(d.dialog.textureFixedOffset());
  EXPECT_EQ(d.type("y"), Outcome::Finished);
  EXPECT_EQ(d.dialog.step, 0);
  // Here 'y' stores 1, unlike the three texture options.
  EXPECT_EQ(d.dialog.collidable, 1);
}

TEST(CubeTypeDialog, QuestionTenTakesAnyKeyAndKeepsThePreviousAnswer) {
  Dialog d;
  // Set before start, which must leave it alone for the later check to hold.
  d.dialog.collidable = 1;
  d.dialog.start(true);
  EXPECT_TRUE(d.dialog.modifiesCurrent);
  d.type("a.png\r\r\r\r\r\ryyy");
  ASSERT_EQ(d.dialog.step, 10);
  // 'q' is neither 'y' nor 'n': it still finishes the dialog, and the old value 1 stays.
  EXPECT_EQ(d.type("q"), Outcome::Finished);
  EXPECT_EQ(d.dialog.collidable, 1);
  d.dialog.start(false);
  EXPECT_EQ(d.dialog.text, "");
  // Empty names are accepted too, so six bare Returns reach question 7.
  d.type("\r\r\r\r\r\ryyy");
  EXPECT_EQ(d.type("n"), Outcome::Finished);
  EXPECT_EQ(d.dialog.collidable, 0);
}

TEST(CubeTypeDialog, EscapeEndsItAtAnyQuestion) {
  // These keys stop at questions 1, 4, 8 and 10.
  for (const char* before : {"", "a\r\r\r", "a\r\r\r\r\r\ry", "a\r\r\r\r\r\ryyy"}) {
    Dialog d;
    d.dialog.start(false);
    d.type(before);
    // Read before Escape, which resets the step to 0.
    const int step = d.dialog.step;
    EXPECT_EQ(d.type("\x1b"), Outcome::Cancelled) << step;
    EXPECT_EQ(d.dialog.step, 0);
    EXPECT_FALSE(d.dialog.isOpen());
  }
  // Escape at question 4 leaves the first three names answered.
  Dialog d;
  d.dialog.start(false);
  d.type("s.png\r\r\r");
  ASSERT_EQ(d.dialog.step, 4);
  d.type("\x1b");
  EXPECT_EQ(d.dialog.textureNames[2], "s.png");
  EXPECT_EQ(d.dialog.textureNames[3], "");
}

TEST(CubeTypeDialog, LabelsAndPrompts) {
  EXPECT_STREQ(CubeTypeDialog::label(1), "Top texture: ");
  EXPECT_STREQ(CubeTypeDialog::label(6), "Right texture: ");
  EXPECT_STREQ(CubeTypeDialog::label(7), "Stretch texture to cube aggregate: ");
  EXPECT_STREQ(CubeTypeDialog::label(8), "Divide texture coordinates by 10: ");
  EXPECT_STREQ(CubeTypeDialog::label(9), "Set random textures coordinates: ");
  EXPECT_STREQ(CubeTypeDialog::label(10), "Is collidable: ");
  EXPECT_STREQ(CubeTypeDialog::prompt(3), "Enter texture filename and then press enter.");
  EXPECT_STREQ(CubeTypeDialog::prompt(9), "Do you want texture repeat? Press 'y' for yes or 'n' for no.");
  EXPECT_STREQ(CubeTypeDialog::prompt(10), "Is collidable? Press 'y' for yes or 'n' for no.");
}

TEST(CubeTypeDialog, TheFirstMissingPictureIsNamedInFaceOrder) {
  const CubeFaceNames names = {"top.png", "bottom.png", "front.png", "back.png", "left.png", "right.png"};
  std::set<std::string> files;
  // Each face needs the same file name in both folders.
  for (const std::string& name : names) {
    files.insert("cube_textures/" + name);
    files.insert("cube_shadowed_textures/" + name);
  }
  // The set is captured by reference, so the files erased and inserted below are seen by later
  // calls.
  auto exists = [&](const std::string& path) { return files.count(path) > 0; };
  EXPECT_EQ(firstMissingFacePicture(names, exists), -1);
  // Front missing, and the later Left too: Front is the one named.
  files.erase("cube_textures/front.png");
  files.erase("cube_textures/left.png");
  EXPECT_EQ(firstMissingFacePicture(names, exists), 2);
  // A face without its shadowed picture is missing as well.
  files.insert("cube_textures/front.png");
  files.erase("cube_shadowed_textures/bottom.png");
  // left.png (4) is still missing, but the shadowed bottom picture (1) comes earlier in face
  // order.
  EXPECT_EQ(firstMissingFacePicture(names, exists), 1);
}

TEST(CubeTypeDialogDeathTest, StepBeyondTheLastQuestion) {
  Dialog d;
  // Set by hand, because the key after question 10 closes the dialog instead of reaching 11.
  d.dialog.step = 11;
  EXPECT_EXIT(d.type("y"), ::testing::ExitedWithCode(1), "Condition: false");
}

}  // namespace

// The prompt line: typed text with the text entry's keys, Enter answers,
// Escape cancels.
TEST(EditorPromptTest, AnswersAreTypedAndGivenOrTakenBack) {
  const FontMetrics font = fullFont();
  EditorPrompt prompt;
  prompt.open(EditorPrompt::Purpose::SavePrefab, "Name: ", "hut");
  EXPECT_TRUE(prompt.isOpen());
  for (char c : std::string("s2"))
    EXPECT_EQ(prompt.handleKey(static_cast<unsigned char>(c), font), EditorPrompt::Outcome::Asking);
  // Keys 8, 13 and 27 are backspace, Enter and Escape. The backspace takes only the "2" off
  // "huts2", which began as the preset "hut".
  prompt.handleKey(8, font);
  EXPECT_EQ(prompt.answer, "huts");
  EXPECT_EQ(prompt.handleKey(13, font), EditorPrompt::Outcome::Answered);
  EXPECT_FALSE(prompt.isOpen());
  prompt.open(EditorPrompt::Purpose::LoadPrefab, "Name: ", "");
  EXPECT_EQ(prompt.handleKey(27, font), EditorPrompt::Outcome::Cancelled);
  EXPECT_FALSE(prompt.isOpen());
}

TEST(EditorPromptTest, TypeNumbersAndPrefabNames) {
  // Typed numbers count from 1 and the result from 0, so with 4 types "4" gives 3 and "5" gives
  // -1. Outer spaces are allowed, inner ones are not, and a number too long for an int is refused.
  const std::pair<const char*, int> numbers[] = {{"1", 0},
                                                 {" 3 ", 2},
                                                 {"4", 3},
                                                 {"5", -1},
                                                 {"0", -1},
                                                 {"", -1},
                                                 {"  ", -1},
                                                 {"-1", -1},
                                                 {"2a", -1},
                                                 {"1 2", -1},
                                                 {"99999999999999999999", -1}};
  for (const auto& [text, index] : numbers) EXPECT_EQ(parseCubeTypeNumber(text, 4), index) << text;
  // Inner dots and spaces are fine; path separators, a leading dot and control characters are not.
  const std::pair<const char*, bool> names[] = {
      {"house", true},   {"my house 2", true}, {"a.b", true},      {"", false},     {"../world", false}, {"a/b", false},
      {"/tmp/x", false}, {"..", false},        {".hidden", false}, {"a\\b", false}, {"tab\there", false}};
  for (const auto& [name, plain] : names) EXPECT_EQ(isPlainPrefabName(name), plain) << name;
  // 100 characters is the longest accepted name.
  EXPECT_FALSE(isPlainPrefabName(std::string(101, 'a')));
  EXPECT_TRUE(isPlainPrefabName(std::string(100, 'a')));
}
