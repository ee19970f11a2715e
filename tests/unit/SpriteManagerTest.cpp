// Sprites share their pictures through the sprite manager; these cases need a
// GL context, so each runs in a child process with its own window on the
// test display.
#include "gl/DeviceManager.h"
#include "gl/Image.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void writePng(const std::string& path, int w, int h) {
  FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(w) * 4, 200);
  for (int y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

class SpriteManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test display";
    scratch.emplace("sprites");
    writePng(scratch->pathOf("whiteTexture.png"), 8, 8);
    writePng(scratch->pathOf("menu.png"), 64, 32);
  }
  // Runs in the child: a window of its own in the fixture folder.
  void openDevice() {
    if (chdir(scratch->path().c_str()) != 0) std::exit(2);
    DeviceManager::create("unit_tests", "", 320, 240, false);
  }
  // Made only when the test runs.
  std::optional<ScopedScratchFolder> scratch;
};

TEST_F(SpriteManagerTest, SpritesOfOneFileShareOneImageUntilTheLastIsReleased) {
  EXPECT_EXIT(
      {
        openDevice();
        Sprite* a = SpriteManager::createSprite("menu.png", 2);
        Sprite* b = SpriteManager::createSprite("menu.png", 1);
        Sprite* white = SpriteManager::createSprite("", 1);
        bool shared = a->getImages()[0] == b->getImages()[0] && SpriteManager::getNbImages() == 2;
        bool hotSpot = a->hotSpot == Int2(32, 16);
        bool whiteName = white->getImages()[0]->getFileName() == "whiteTexture.png";
        SpriteManager::releaseSprite(a);
        bool kept = SpriteManager::getNbImages() == 2;
        SpriteManager::releaseSprite(b);
        SpriteManager::releaseSprite(white);
        SpriteManager::releaseSprite(white);  // unknown now: ignored
        bool freed = SpriteManager::getNbImages() == 0 && SpriteManager::getNbSprites() == 0;
        DeviceManager::destroy();
        // _exit: the GL driver leaks at exit, which the leak checker would report.
        _exit(shared && hotSpot && whiteName && kept && freed ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SpriteManagerTest, EndOfRunCheckNamesASpriteStillHeld) {
  EXPECT_EXIT(
      {
        openDevice();
        SpriteManager::createSprite("menu.png", 1);
        DeviceManager::destroy();
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "Condition: sprites.size\\(\\) == 0");
}

TEST_F(SpriteManagerTest, SecondDeviceAndUnknownAlignmentAreFatal) {
  EXPECT_EXIT(
      {
        openDevice();
        DeviceManager::create("unit_tests", "", 320, 240, false);
      },
      ::testing::ExitedWithCode(1), "Condition: deviceManager == NULL");
  EXPECT_EXIT(
      {
        openDevice();
        SpriteManager::createSprite("menu.png", 6);
      },
      ::testing::ExitedWithCode(1), "Message: Sprite::Sprite : unknown value of hotSpotAlignment");
}

}  // namespace
