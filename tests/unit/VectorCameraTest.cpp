/*
 * Tests vector operators, the camera and the scene's view, fog and light calculations against
 * values worked out by hand. Camera keeps its angles beside an orientation quaternion, and the two
 * must stay in step through every turn, so a camera turned in steps is compared with one set by
 * setRotation.
 */
#include "core/BasicVector.h"
#include "gl/Camera.h"
#include "gl/Scene3D.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(BasicVector, ComparisonsHoldOnlyForEveryComponent) {
  EXPECT_TRUE(Int3(1, 5, 2) < Int3(2, 6, 3));
  EXPECT_FALSE(Int3(1, 5, 2) < Int3(2, 5, 3));
  // Since 5 equals 5, neither < nor >= holds for this pair: the negation of one comparison is not
  // the other.
  EXPECT_FALSE(Int3(1, 5, 2) >= Int3(2, 5, 3));
  EXPECT_TRUE(Int3(1, 5, 2) <= Int3(2, 5, 3));
  EXPECT_TRUE(Int2(640, 480) != Int2(640, 481));
  EXPECT_TRUE(Int2(640, 480) == Int2(640, 480));
}

TEST(BasicVector, ConversionTruncatesAndTextForm) {
  EXPECT_EQ(Int3(Float3(1.9f, -1.9f, 0.5f)), Int3(1, -1, 0));
  std::ostringstream text;
  text << Int3(1, -2, 3);
  EXPECT_EQ(text.str(), "BasicVector<3,?(sizeof=4)> (1;-2;3;)");
  EXPECT_EQ(Float3(1.f, 2.f, 3.f) * 2.f, Float3(2.f, 4.f, 6.f));
  EXPECT_EQ(Int2(3, 4) - Int2(1, 1), Int2(2, 3));
}

// Compares component by component, so a quaternion and its negative count as different although
// they describe the same rotation.
void expectSameOrientation(const Quaternion& a, const Quaternion& b) {
  EXPECT_NEAR(a.x, b.x, 1e-6);
  EXPECT_NEAR(a.y, b.y, 1e-6);
  EXPECT_NEAR(a.z, b.z, 1e-6);
  EXPECT_NEAR(a.w, b.w, 1e-6);
}

TEST(Camera, YawThenPitchEqualsSetRotation) {
  Camera turned;
  turned.rotateY(90.f);
  turned.rotateX(30.f);
  Camera set;
  set.setRotation(Float3(30.f, 90.f, 0.f));
  expectSameOrientation(turned.orientation, set.orientation);
  EXPECT_EQ(set.angleX, 30.f);
  EXPECT_EQ(set.angleY, 90.f);
}

TEST(Camera, SetAngleKeepsTheOtherAngle) {
  Camera camera;
  camera.rotateY(40.f);
  camera.rotateX(10.f);
  camera.rotateX(20.f);
  // The two pitch turns have added up to 30; this replaces that sum with 45 and leaves yaw at 40.
  camera.setAngleX(45.f);
  EXPECT_EQ(camera.angleX, 45.f);
  EXPECT_EQ(camera.angleY, 40.f);
  Camera reference;
  reference.setRotation(Float3(45.f, 40.f, 0.f));
  expectSameOrientation(camera.orientation, reference.orientation);
}

TEST(CameraDeathTest, RollIsRefused) {
  Camera camera;
  EXPECT_EXIT(camera.setRotation(Float3(0.f, 0.f, 1.f)), ::testing::ExitedWithCode(1),
              "Condition: rot.z\\(\\) == 0.f");
}

TEST(Scene3DMaths, SmoothLookAtTakesTheShortWayAndCapsTheStep) {
  // From yaw 170 towards -170 the difference 340 becomes -20.
  Float3 step = smoothLookAtTarget(0.f, 170.f, 0.f, -170.f, 0.f, 10000);
  // This is -170 - 18 = -188, the same direction as 172, so a tenth of the 20 degrees has been
  // covered.
  EXPECT_FLOAT_EQ(step.y(), -170.f + (-20.f - -20.f * 0.1f));
  // The long step lands exactly on the target and does not overshoot.
  Float3 jump = smoothLookAtTarget(10.f, 20.f, 50.f, 60.f, 0.f, 200000);
  EXPECT_EQ(jump, Float3(50.f, 60.f, 0.f));
}

TEST(Scene3DMaths, PlaceAroundWithZeroAnglesLooksAlongMinusZ) {
  Float3 position = positionAround(Float3(10.f, 20.f, 30.f), 100.f, 0.f, 0.f);
  EXPECT_NEAR(position.x(), 10.f, 1e-3);
  EXPECT_NEAR(position.y(), 20.f, 1e-3);
  // The position is 100 in front of the target on +z, 30 + 100, from where the target lies towards
  // -z.
  EXPECT_NEAR(position.z(), 130.f, 1e-3);
}

TEST(Scene3DMaths, FogAndLightParameters) {
  FogParameters fog = fogParameters(Color4{255, 0, 128, 255}, 1100.f);
  // Fog starts at three quarters of its end distance.
  EXPECT_EQ(fog.start, 825.f);
  EXPECT_EQ(fog.end, 1100.f);
  // Colours are divided by 256, so 128 gives exactly 0.5 and 255 stays just below 1.
  EXPECT_EQ(fog.color[0], 255.f / 256.f);
  EXPECT_EQ(fog.color[2], 0.5f);
  // A distance of zero or less gives zero factors, where the 1 / 50 = 0.02 rule below would divide
  // by zero or turn negative.
  EXPECT_EQ(lightAttenuation(0.f).linear, 0.f);
  EXPECT_EQ(lightAttenuation(-1.f).quadratic, 0.f);
  EXPECT_FLOAT_EQ(lightAttenuation(50.f).linear, 0.02f);
  EXPECT_EQ(lightAttenuation(50.f).quadratic, 0.00005f);
}

}  // namespace
