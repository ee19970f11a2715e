/*
 * Steps player movement and the editor's cube picking through direct calls and checks the
 * resulting state. Movement tests pair a PlayerBody with a predicate world and mostly advance it
 * through frame(), which plans a move and then resolves its horizontal part. The body carries
 * position and speed over, so each frame builds on the one before. The picking test drives a
 * single Editor3D through start, arrow, confirm and poll, in that order.
 */
#include "actors/PlayerMovement.h"
#include "editor/Editor3D.h"
#include "input/KeyboardManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A small cube world: solid where the predicate says so.
class SolidWhere : public MoveCollision {
 public:
  explicit SolidWhere(std::function<bool(Float3)> solid) : solid(std::move(solid)) {}
  bool collidesWithMove(Float3 from, Float3 to, Float3& result) override {
    // Tests the end point alone and leaves result untouched when the way is free. A blocked move
    // gives back its start, so a body halts where it stood, not flush with the wall.
    if (!solid(to)) return false;
    result = from;
    return true;
  }

 private:
  std::function<bool(Float3)> solid;
};

SolidWhere groundOnly() {
  return SolidWhere([](Float3 p) { return p.y() < 0.f; });
}

void frame(PlayerBody& body, int32_t type, const PlayerControls& controls, MoveCollision& world,
           int64_t period = 10000, float angleY = 0.f) {
  MovementConstants constants;
  // A failed ASSERT_TRUE returns from this helper only; the calling test carries on.
  ASSERT_TRUE(movementConstantsOf(type, constants));
  MovementFrame planned = planMovement(body, type, constants, controls, period, angleY, world);
  resolveHorizontalMove(body, type, planned.target, world);
}

TEST(PlayerMovement, JumpRisesAbout26Units) {
  SolidWhere world = groundOnly();
  PlayerBody body;
  body.onGround = true;
  PlayerControls jump;
  jump.jump = true;
  float highest = 0.f;
  frame(body, MVT_TYPE_WALK, jump, world);
  PlayerControls none;
  for (int i = 0; i < 200; ++i) {
    highest = std::max(highest, body.position.y());
    frame(body, MVT_TYPE_WALK, none, world);
  }
  // The peak is v²/(2g): 0.0125² / 0.000006 is about 26.04, and the 0.5 leaves room for stepping
  // in discrete frames.
  EXPECT_NEAR(highest, 0.0125f * 0.0125f / (2 * 0.000003f), 0.5f);
  EXPECT_TRUE(body.onGround);
  EXPECT_NEAR(body.position.y(), 0.f, 0.05f);
}

TEST(PlayerMovement, WalkingIntoAWallStopsAndZeroesSpeed) {
  // Forward at yaw 0 goes towards -z; a wall stands at z < -5.
  SolidWhere world([](Float3 p) { return p.y() < 0.f || p.z() < -5.f; });
  PlayerBody body;
  body.onGround = true;
  PlayerControls forward;
  forward.forward = true;
  for (int i = 0; i < 300; ++i) frame(body, MVT_TYPE_WALK, forward, world);
  EXPECT_GE(body.position.z(), -5.f);
  EXPECT_LT(body.position.z(), -4.f);
  EXPECT_EQ(body.forwardSpeed, 0.f);
}

TEST(PlayerMovement, FlyingClimbsALowWallWhenTheSpaceAboveIsFree) {
  // A step 5 high at z < -5; nothing above it.
  SolidWhere world([](Float3 p) { return p.z() < -5.f && p.y() < 5.f; });
  PlayerBody body;
  PlayerControls forward;
  forward.forward = true;
  // No upward control is pressed, so the height gained has to come from resolving the blocked
  // forward move.
  for (int i = 0; i < 300; ++i) frame(body, MVT_TYPE_FLY, forward, world);
  EXPECT_LT(body.position.z(), -5.f);
  EXPECT_GE(body.position.y(), 5.f);
}

TEST(PlayerMovement, TypesAndConstants) {
  MovementConstants c;
  EXPECT_TRUE(movementConstantsOf(MVT_TYPE_CAR, c));
  EXPECT_EQ(c.maxSpeed, 0.0016f);
  EXPECT_FALSE(movementConstantsOf(MVT_TYPE_NONE, c));
  EXPECT_FALSE(movementConstantsOf(7, c));
}

TEST(PlayerMovement, TurningRateAndPeriodCap) {
  SolidWhere world = groundOnly();
  PlayerBody body;
  MovementConstants c;
  movementConstantsOf(MVT_TYPE_WALK, c);
  PlayerControls left;
  left.turnLeft = true;
  // 10,000 us gives 1.8 degrees, or 180 a second, positive to the left. The capped 200,000 us
  // gives 18, where the plain product would be 36.
  EXPECT_FLOAT_EQ(planMovement(body, MVT_TYPE_WALK, c, left, 10000, 0.f, world).turnDegrees, 1.8f);
  // Periods above 100,000 us count as 100,000.
  EXPECT_FLOAT_EQ(planMovement(body, MVT_TYPE_WALK, c, left, 200000, 0.f, world).turnDegrees, 18.f);
  PlayerControls right;
  right.turnRight = true;
  EXPECT_FLOAT_EQ(planMovement(body, MVT_TYPE_WALK, c, right, 10000, 0.f, world).turnDegrees, -1.8f);
}

TEST(PickCreation, ArrowsFollowTheViewQuarterAndSpaceConfirms) {
  Editor3D editor(nullptr, nullptr);
  EXPECT_EQ(editor.moveDirection(KEY_RIGHT), Int3(-1, 0, 0));
  EXPECT_EQ(editor.moveDirection(KEY_PAGE_UP), Int3(0, 1, 0));
  EXPECT_EQ(editor.moveDirection('x'), Int3(0, 0, 0));
  editor.viewQuarter = 3;
  EXPECT_EQ(editor.moveDirection(KEY_UP), Int3(1, 0, 0));
  editor.viewQuarter = 0;

  Int3 start, current;
  EXPECT_FALSE(editor.pollCubeCreation(start, current));
  EXPECT_FALSE(editor.handlePickKey(KEY_UP));
  // Coordinates are divided by 10 and lose their fraction towards zero: -0.5 gives 0, where
  // rounding down would give -1, and 1.99 gives 1.
  editor.startPick(Float3(-5.f, 25.f, 19.9f));
  EXPECT_EQ(editor.pickStart, Int3(0, 2, 1));
  editor.startPick(Float3(100.f, 100.f, 100.f));  // already under way
  EXPECT_EQ(editor.pickStart, Int3(0, 2, 1));
  EXPECT_TRUE(editor.handlePickKey(KEY_UP));
  // An unfinished pick polls false but still fills in current.
  EXPECT_FALSE(editor.pollCubeCreation(start, current));
  EXPECT_EQ(current, Int3(0, 2, 2));
  EXPECT_TRUE(editor.handlePickKey(' '));
  // A confirmed pick is reported by one poll; the next returns false again.
  EXPECT_TRUE(editor.pollCubeCreation(start, current));
  EXPECT_FALSE(editor.isPicking);
  EXPECT_FALSE(editor.pollCubeCreation(start, current));
}

TEST(PickCreationDeathTest, ViewQuarterOutOfRange) {
  Editor3D editor(nullptr, nullptr);
  editor.viewQuarter = 4;
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run.
  EXPECT_EXIT(editor.moveDirection(KEY_LEFT), ::testing::ExitedWithCode(1), "Condition: false");
}

}  // namespace
