/*
 * Checks how an animated model steps through its frames, keeps to a frame range, draws, collides
 * and shares loaded files. Most tests generate small .obj frames that differ only in x and pass
 * the clock in as a number, so no real time is involved. framesAt feeds clock values to one model
 * and collects the frame after each; the model keeps its frame and change time between such calls,
 * so a second list goes on where the first ended.
 */
#include "model/Animated3DModel.h"
#include "model/ModelCache.h"
#include "ModelTestSupport.h"
#include "core/Support.h"
#include "model/ObjModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class AnimatedModelTest : public ModelFilesTest {
 protected:
  // Frame k is a triangle at x = 10 k, so a segment tells which frame it met.
  std::vector<std::string> writeFrames(int count, const std::string& prefix = "frame") {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
      const std::string x = std::to_string(10 * k);
      // File names count from 1 and frame ids from 0, so frame1.obj is frame 0.
      names.push_back(prefix + std::to_string(k + 1) + ".obj");
      write(names.back(), "v " + x + " 0 0\nv " + x + " 10 0\nv " + x + " 0 10\nf 1 2 3\n");
    }
    return names;
  }

  // The frames seen by successive steps at the given clock values.
  static std::vector<int> framesAt(Animated3DModel& model, const std::vector<int>& times) {
    std::vector<int> seen;
    for (int now : times) {
      model.advanceAnimation(now);
      seen.push_back(model.currentFrame);
    }
    return seen;
  }
};

TEST_F(AnimatedModelTest, FramesRunDownwardOnePerPeriod) {
  Animated3DModel model(writeFrames(3), 1.0f);
  EXPECT_EQ(model.getNbFrames(), 3);
  EXPECT_EQ(model.getFrameMin(), 0);
  EXPECT_EQ(model.getFrameMax(), 2);
  EXPECT_EQ(model.animationPeriod, 500);
  EXPECT_TRUE(model.playing);
  // The clock must pass the change time; 0 does not pass the initial 0.
  EXPECT_THAT(framesAt(model, {0, 1, 500, 501, 502, 1001, 1502, 1800, 2003}),
              ElementsAre(0, 2, 2, 2, 1, 1, 0, 0, 2));
  // A step sets the next change to its own clock value plus the period, not to the time it was due
  // plus the period: the steps at 1, 502, 1502 and 2003 give 501, 1002, 2002 and 2503.
  EXPECT_EQ(model.getNextFrameTime(), 2503);
}

TEST_F(AnimatedModelTest, StoppedModelsKeepTheirFrameAndPeriodsAtOrBelowZero) {
  Animated3DModel model(writeFrames(3), 1.0f);
  model.advanceAnimation(10);
  model.playing = false;
  EXPECT_THAT(framesAt(model, {1000, 2000}), ElementsAre(2, 2));
  model.playing = true;
  model.animationPeriod = -1;
  // A step at 3000 with period -1 sets the change time to 2999, so the next call at 3000 passes it
  // and steps again.
  EXPECT_THAT(framesAt(model, {3000, 3000, 3000}), ElementsAre(1, 0, 2));
  model.animationPeriod = 0;
  // With period 0 the step at 4000 sets the change time to 4000, which the second call does not
  // pass; 4001 does.
  EXPECT_THAT(framesAt(model, {4000, 4000, 4001}), ElementsAre(1, 1, 0));
}

// A huge period must not wrap the change time into the past, which would
// make the frame change at every draw.
TEST_F(AnimatedModelTest, ChangeTimeSaturatesInsteadOfOverflowing) {
  Animated3DModel model(writeFrames(3), 1.0f);
  model.animationPeriod = INT_MAX;
  // The first step computes 2000000000 + 2147483647. Wrapped to 32 bits that would be -147483649,
  // and the second call would already step to frame 1.
  EXPECT_THAT(framesAt(model, {2000000000, 2000000001, 2100000000}), ElementsAre(2, 2, 2));
  EXPECT_EQ(model.getNextFrameTime(), INT_MAX);
}

TEST_F(AnimatedModelTest, OneFrameModelKeepsItsFrame) {
  Animated3DModel model(writeFrames(1), 1.0f);
  EXPECT_EQ(model.getFrameMax(), 0);
  // 600 and 1200 lie past the change times 510 and 1100, so a change is due at each call and the
  // cycle leads from 0 back to 0.
  EXPECT_THAT(framesAt(model, {10, 600, 1200}), ElementsAre(0, 0, 0));
}

TEST_F(AnimatedModelTest, FrameRangeMovesTheCurrentFrameAndBoundsTheCycle) {
  Animated3DModel model(writeFrames(5), 1.0f);
  model.setFrameRange(1, 3);
  EXPECT_EQ(model.currentFrame, 1);
  EXPECT_THAT(framesAt(model, {10, 600, 1200, 1800}), ElementsAre(3, 2, 1, 3));
  // Inside the new range the frame stays.
  model.setFrameRange(0, 4);
  EXPECT_EQ(model.currentFrame, 3);
  model.setFrameRange(3, 4);
  EXPECT_EQ(model.currentFrame, 3);
  model.currentFrame = 0;
  model.setFrameRange(3, 4);
  EXPECT_EQ(model.currentFrame, 3);
  // Frame 3 is above the new range and goes to its minimum, not to the nearer end 2.
  model.setFrameRange(0, 2);
  EXPECT_EQ(model.currentFrame, 0);
}

TEST_F(AnimatedModelTest, DrawStepsThenDrawsTheCurrentFrame) {
  Animated3DModel model(writeFrames(3), 1.0f);
  model.currentFrame = 1;
  model.animationPeriod = 0;
  model.draw();
  const unsigned drawn = display.calls.back();
  // currentFrame is read after the draw, so the expected list is that of the frame the draw left
  // current, whether or not it stepped.
  EXPECT_EQ(drawn, modelCache.getEntry(model.getFrame(model.currentFrame).getCacheIndex()).displayList);
  EXPECT_EQ(display.calls.size(), 1u);
}

TEST_F(AnimatedModelTest, CollisionsAskTheCurrentFrame) {
  Animated3DModel model(writeFrames(3), 1.0f);
  Float3 result;
  model.currentFrame = 1;
  EXPECT_TRUE(model.collidesWithMove(Float3(5, 2, 2), Float3(15, 2, 2), result));
  // Frame 1 lies in the plane x = 10. Its slanted edge is y + z = 10, so the point at y = z = 2 is
  // inside the triangle.
  EXPECT_EQ(result, Float3(10, 2, 2));
  EXPECT_FALSE(model.collidesWithMove(Float3(15, 2, 2), Float3(25, 2, 2), result));
  model.currentFrame = 2;
  EXPECT_TRUE(model.collidesWithMove(Float3(15, 2, 2), Float3(25, 2, 2), result));
  EXPECT_EQ(result, Float3(20, 2, 2));
}

TEST_F(AnimatedModelTest, ModelsShareFramesButNotTheirAnimation) {
  const std::vector<std::string> names = writeFrames(2, "shared");
  ::testing::internal::CaptureStdout();
  // The unique_ptrs let the test destroy each model while output is captured. The scales differ,
  // yet the second model gets both files from the cache.
  auto first = std::make_unique<Animated3DModel>(names, 1.0f);
  auto second = std::make_unique<Animated3DModel>(names, 0.3f);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Loading model 'shared1.obj' ... \n...loading model done\n"
            "Loading model 'shared2.obj' ... \n...loading model done\n"
            "Getting model 'shared1.obj'\nGetting model 'shared2.obj'\n");
  EXPECT_EQ(first->getFrame(1).getCacheIndex(), second->getFrame(1).getCacheIndex());
  first->advanceAnimation(10);
  second->animationPeriod = 100;
  second->playing = false;
  EXPECT_EQ(first->currentFrame, 1);
  EXPECT_EQ(second->currentFrame, 0);
  EXPECT_EQ(first->animationPeriod, 500);
  EXPECT_TRUE(first->playing);

  ::testing::internal::CaptureStdout();
  // Destroying the first model only gives its frames back; the files are unloaded when the second,
  // their last user, goes.
  first.reset();
  second.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Ungetting model 'shared1.obj'\nUngetting model 'shared2.obj'\n"
            "Unloading model shared1.obj ...\n... unloading model done\n"
            "Unloading model shared2.obj ...\n... unloading model done\n");
}

// The committed figure as the player loads it: five frames at scale 0.3,
// feet on y = 0, about two cubes tall while walking, one shared picture.
TEST_F(AnimatedModelTest, DemoPlayerFramesLoadAsThePlayerUsesThem) {
  std::vector<std::string> names;
  for (int k = 1; k <= 5; ++k) names.push_back(demoFolder() + "/obj_player/player_frame" + std::to_string(k) + ".obj");
  Animated3DModel player(names, 0.3f);
  player.setFrameRange(0, 2);
  player.setFrameRange(3, 4);
  for (int k = 0; k < 5; ++k) {
    const ObjModelData& data = *modelCache.getEntry(player.getFrame(k).getCacheIndex()).data;
    float low = 1e9f;
    float high = -1e9f;
    // Vertices count from 1: the y of vertex i is at 3 * i + 1, and the loop includes numvertices
    // itself.
    for (uint32_t i = 1; i <= data.numvertices; ++i) {
      low = std::min(low, data.vertices[3 * i + 1]);
      high = std::max(high, data.vertices[3 * i + 1]);
    }
    EXPECT_NEAR(low, 0.0f, 0.001f) << k;
    if (k < 3) {
      EXPECT_NEAR(high, 19.2f, 0.5f) << k;
    }
    // Ends the test on failure, since materials[1] is read next.
    ASSERT_EQ(data.nummaterials, 2u);
    EXPECT_EQ(data.materials[1].textureFile, demoFolder() + "/obj_player/player.png");
    EXPECT_TRUE(fileExists(data.materials[1].textureFile));
    EXPECT_EQ(data.numtriangles, 72u);
  }
  Animated3DModel coin({demoFolder() + "/models/coin.obj"}, 1.0f);
  const ObjModelData& data = *modelCache.getEntry(coin.getFrame(0).getCacheIndex()).data;
  EXPECT_TRUE(fileExists(data.materials[1].textureFile));
  EXPECT_EQ(data.numtriangles, 92u);
}

// GoogleTest runs suites whose names end in DeathTest before the others; this empty class gives
// the same fixture such a name.
class AnimatedModelDeathTest : public AnimatedModelTest {};

TEST_F(AnimatedModelDeathTest, BadFrameRanges) {
  Animated3DModel model(writeFrames(3), 1.0f);
  const std::string order = "Condition: idFrameMin < idFrameMax && idFrameMin >= 0\n";
  const std::string size = "Condition: idFrameMax < frames.size()\n";
  // The last two pairs are in order and fail only on the negative minimum.
  const std::pair<int, int> orderCases[] = {{2, 2}, {2, 1}, {-1, 1}, {INT_MIN, 0}};
  for (const auto& c : orderCases)
    EXPECT_EXIT(model.setFrameRange(c.first, c.second), ::testing::ExitedWithCode(1), HasSubstr(order))
        << c.first << " " << c.second;
  EXPECT_EXIT(model.setFrameRange(0, 3), ::testing::ExitedWithCode(1), HasSubstr(size));
  EXPECT_EXIT(model.setFrameRange(1, INT_MAX), ::testing::ExitedWithCode(1), HasSubstr(size));
  // Setting the public field goes round setFrameRange, so the range check in draw has to catch it.
  // Id 3 is one past the last of three frames.
  model.currentFrame = 3;
  EXPECT_EXIT(model.draw(), ::testing::ExitedWithCode(1),
              HasSubstr("Condition: currentFrame >= 0 && currentFrame < getNbFrames()\n"));
}

}  // namespace
