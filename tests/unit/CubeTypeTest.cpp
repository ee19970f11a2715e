/*
 * Checks the life of cube types: adding, loading and freeing their pictures, changing them,
 * reading and writing their records, and removing them. Each test first creates a headless world,
 * then works through it and the global cubeTypeManager. Texture leaks show up in the live count of
 * the fake texture store, where a type holds one shadow picture from its creation and twelve face
 * pictures only while loaded. Captured console output shows when pictures were really freed, as a
 * repeated free prints nothing.
 */
#include "world/CubeType.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The text printed when one type frees its pictures. Tests compare it whole, so a second type
// freed in the same step would show as a second copy.
const std::string FREE_LINES = "Free unused texture for CubeType ...\n ... free unused texture done\n";

// One frame of the world's update as far as textures go.
void textureFrame(HeadlessWorld& h) {
  // The order matters: the flags are cleared first, manage() then marks the types still in use,
  // and the last call frees those left unmarked. Clearing after manage() would make used types
  // look unused.
  cubeTypeManager->clearUsedFlags();
  h.indexator().manage();
  cubeTypeManager->freeUnusedTextures();
}

// Appends the value lowest byte first, so 7 becomes 7, 0, 0, 0. The cast to unsigned keeps the
// shift free of sign extension for negative values.
void appendInt(std::vector<uint8_t>& bytes, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A name is a four-byte length followed by that many bytes with no terminator, so an embedded zero
// byte is kept in the record.
void appendName(std::vector<uint8_t>& bytes, const std::string& name) {
  appendInt(bytes, static_cast<int32_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
}

}  // namespace

TEST(CubeType, AddLogsTheFirstNameAndCollidable) {
  HeadlessWorld h;
  CoutCapture out;
  EXPECT_EQ(h.world->addCubeType({"grass.png", "b", "c", "d", "e", "f"}, true, true, false, true), 0);
  EXPECT_EQ(h.world->addCubeType({"", "b", "c", "d", "e", "f"}, false, false, true, false), 1);
  EXPECT_EQ(out.text(), "Add cube type with grass.png, etc. and collidable = 1\n"
                        "Add cube type with , etc. and collidable = 0\n");
  EXPECT_EQ(h.world->getNbCubeType(), 2);
}

TEST(CubeType, FacesLoadLazilyFromBothFoldersAndTheShadowStays) {
  HeadlessWorld h;
  h.addType();
  CubeType* type = cubeTypeManager->getCubeType(0);
  EXPECT_FALSE(type->areTexturesLoaded());
  EXPECT_EQ(h.textures.getNbLive(), 1);  // the shadow picture
  EXPECT_NE(h.textures.textureNameOf("black_semi_transparent.png"), 0u);
  type->loadTextures();
  type->loadTextures();
  // One shadow picture plus six plain and six shadowed faces make 13. The second loadTextures()
  // must add nothing.
  EXPECT_EQ(h.textures.getNbLive(), 13);
  EXPECT_EQ(type->faceTextureName(2, false), h.textures.textureNameOf("cube_textures/t0_front.png"));
  EXPECT_EQ(type->faceTextureName(2, true), h.textures.textureNameOf("cube_shadowed_textures/t0_front.png"));
  CoutCapture out;
  type->freeTextures();
  type->freeTextures();
  EXPECT_EQ(out.text(), FREE_LINES);
  EXPECT_EQ(h.textures.getNbLive(), 1);
}

// A type whose zones are all far from the camera loses its textures in the
// next update and logs it once; a type shown in the editor keeps them.
TEST(CubeType, FreeUnusedTexturesCycle) {
  HeadlessWorld h;
  const int nearType = h.addType();
  const int farType = h.addType();
  const int editorType = h.addType();
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(5, 5, 5), nearType));
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(3205, 5, 5), farType));
  ASSERT_TRUE(h.world->addCubeZone(Float3(10, 10, 10), Float3(3205, 645, 5), editorType));
  // The farthest zone lies about 3263 units from the near one, so a distance of 4000 brings all
  // three into the draw, which loads their pictures.
  h.indexator().visibleDistance = 4000.f;
  {
    CoutCapture out;
    h.indexator().draw(false);
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cubeTypeManager->getCubeType(i)->areTexturesLoaded());
  cubeTypeManager->getCubeType(editorType)->shownInEditor = true;

  h.indexator().visibleDistance = 0.f;
  CoutCapture out;
  textureFrame(h);
  // This check has to come first: without any match, find and rfind would both give npos and the
  // next comparison would pass.
  EXPECT_NE(out.text().find(FREE_LINES), std::string::npos);
  EXPECT_EQ(out.text().find(FREE_LINES), out.text().rfind(FREE_LINES));  // one type only
  EXPECT_TRUE(cubeTypeManager->getCubeType(nearType)->areTexturesLoaded());
  EXPECT_FALSE(cubeTypeManager->getCubeType(farType)->areTexturesLoaded());
  EXPECT_TRUE(cubeTypeManager->getCubeType(editorType)->areTexturesLoaded());
  out.clear();
  textureFrame(h);
  EXPECT_EQ(out.text(), "");
  // Three shadow pictures remain, one for each type, and twelve face pictures for each of the near
  // and the editor type.
  EXPECT_EQ(h.textures.getNbLive(), 3 + 2 * 12);
}

TEST(CubeType, RecordOptionsAreZeroOrOneAndNamesEndAtAZeroByte) {
  HeadlessWorld h;
  std::vector<uint8_t> bytes;
  appendName(bytes, "top.png");
  appendName(bytes, "");
  // The explicit length 5 is needed, as a string built from the literal alone would stop at the
  // zero byte.
  appendName(bytes, std::string("ab\0cd", 5));
  for (int i = 0; i < 3; ++i) appendName(bytes, "side.png");
  for (uint8_t option : {2, 0, 255, 1}) bytes.push_back(option);
  WorldFileReader reader(bytes.data(), bytes.size());
  std::unique_ptr<CubeType> type = CubeType::read(reader, h.textures);
  // The bytes after the zero must still be consumed although they are dropped from the name;
  // otherwise the next name would be read from the wrong place.
  EXPECT_EQ(reader.remaining(), 0);
  EXPECT_EQ(type->textureNames[0], "top.png");
  EXPECT_EQ(type->textureNames[1], "");
  EXPECT_EQ(type->textureNames[2], "ab");
  EXPECT_TRUE(type->textureRepeat);
  EXPECT_FALSE(type->textureFullScale);
  EXPECT_TRUE(type->textureFixedOffset);
  EXPECT_TRUE(type->collidable);

  WorldFileWriter writer;
  type->write(writer);
  std::vector<uint8_t> expected;
  appendName(expected, "top.png");
  appendName(expected, "");
  appendName(expected, "ab");
  for (int i = 0; i < 3; ++i) appendName(expected, "side.png");
  // Any nonzero option reads as true and is written back as 1, so 2, 0, 255, 1 becomes 1, 0, 1, 1.
  // The third name likewise shrinks to its two kept characters.
  for (uint8_t option : {1, 0, 1, 1}) expected.push_back(option);
  EXPECT_EQ(writer.bytes(), expected);
}

TEST(CubeType, ModifyReloadsAtOnce) {
  HeadlessWorld h;
  h.addType();
  CubeType* type = cubeTypeManager->getCubeType(0);
  type->loadTextures();
  CoutCapture out;
  type->modify({"n0", "n1", "n2", "n3", "n4", "n5"}, false, false, false, false);
  EXPECT_EQ(out.text(), FREE_LINES);
  EXPECT_TRUE(type->areTexturesLoaded());
  EXPECT_FALSE(type->collidable);
  EXPECT_EQ(type->faceTextureName(5, false), h.textures.textureNameOf("cube_textures/n5"));
  // The twelve old face pictures are gone and twelve new ones loaded, while the shadow picture
  // stays, so the count is 13 as before.
  EXPECT_EQ(h.textures.getNbLive(), 13);
}

TEST(CubeType, RemovingAndClearingReleaseEverything) {
  HeadlessWorld h;
  h.addType();
  h.addType();
  cubeTypeManager->getCubeType(1)->loadTextures();
  {
    CoutCapture out;
    cubeTypeManager->removeLastCubeType();
  }
  EXPECT_EQ(cubeTypeManager->getNbCubeType(), 1);
  // Before the removal there were 14 live pictures: two shadows and the twelve faces of type 1.
  // Only the shadow of type 0 is left.
  EXPECT_EQ(h.textures.getNbLive(), 1);
  cubeTypeManager->clear();
  EXPECT_EQ(h.textures.getNbLive(), 0);
  EXPECT_EQ(h.textures.getNbLoads(), h.textures.getNbReleases());
}

// EXPECT_EXIT runs its statement in a child process, so handles damaged or types removed in one
// block are intact again for the next.
TEST(CubeTypeDeathTest, InconsistentHandlesAndBadIndicesAreFatal) {
  HeadlessWorld h;
  h.addType();
  EXPECT_EXIT(cubeTypeManager->getCubeType(1), ::testing::ExitedWithCode(1), "Condition: index >= 0");
  EXPECT_EXIT(cubeTypeManager->getCubeType(-1), ::testing::ExitedWithCode(1), "Condition: index >= 0");
  EXPECT_EXIT(
      {
        CubeType* type = cubeTypeManager->getCubeType(0);
        type->textureFace[3] = type->textureShadow;
        type->loadTextures();
      },
      ::testing::ExitedWithCode(1), "Condition: textureFace\\[i\\] == NULL");
  EXPECT_EXIT(
      {
        CubeType* type = cubeTypeManager->getCubeType(0);
        type->loadTextures();
        type->textureFaceShadowed[4] = nullptr;
        type->freeTextures();
      },
      ::testing::ExitedWithCode(1), "Condition: textureFaceShadowed\\[i\\] != NULL");
  EXPECT_EXIT(
      {
        cubeTypeManager->removeLastCubeType();
        cubeTypeManager->removeLastCubeType();
      },
      ::testing::ExitedWithCode(1), "Condition: !cubeTypes.empty\\(\\)");
}
