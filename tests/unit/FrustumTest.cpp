#include "gl/Camera.h"
#include "gl/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The matrices the 3D scene gives GL: a perspective projection (as the GL
// utility library builds it) and the camera's view.
struct View {
  float projection[16] = {};
  float modelview[16] = {};
};

View makeView(Float3 position, float angleX, float angleY, float fieldOfView = 90.f, float aspect = 4.f / 3.f,
              float nearPlane = 0.1f, float farPlane = 3000.f) {
  View v;
  const double f = 1.0 / std::tan(fieldOfView * M_PI / 360.0);
  v.projection[0] = static_cast<float>(f / aspect);
  v.projection[5] = static_cast<float>(f);
  v.projection[10] = static_cast<float>((farPlane + nearPlane) / (nearPlane - farPlane));
  v.projection[11] = -1.f;
  v.projection[14] = static_cast<float>(2.0 * farPlane * nearPlane / (nearPlane - farPlane));
  Camera camera;
  camera.setRotation(Float3(angleX, angleY, 0.f));
  Quaternion conjugate{-camera.orientation.x, -camera.orientation.y, -camera.orientation.z, camera.orientation.w};
  float rotation[16];
  quaternionToMatrix(conjugate, rotation);
  // rotation x translation(-position), column-major.
  for (int i = 0; i < 16; ++i) v.modelview[i] = rotation[i];
  for (int row = 0; row < 4; ++row)
    v.modelview[12 + row] = rotation[row] * -position.x() + rotation[4 + row] * -position.y() +
                            rotation[8 + row] * -position.z() + rotation[12 + row];
  return v;
}

// Whether GL would keep the point: its clip coordinates in single precision.
bool pointInside(const View& v, Float3 p) {
  float eye[4], clip[4];
  for (int r = 0; r < 4; ++r)
    eye[r] = v.modelview[r] * p.x() + v.modelview[4 + r] * p.y() + v.modelview[8 + r] * p.z() + v.modelview[12 + r];
  for (int r = 0; r < 4; ++r)
    clip[r] = v.projection[r] * eye[0] + v.projection[4 + r] * eye[1] + v.projection[8 + r] * eye[2] +
              v.projection[12 + r] * eye[3];
  const float w = clip[3];
  return w > 0.f && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w;
}

bool mayContain(const View& v, Float3 min, Float3 max) { return Frustum(v.projection, v.modelview).mayContainBox(min, max); }

}  // namespace

// The camera at the origin looks along -z (both angles 0).
TEST(Frustum, BoxesOutsideOnePlaneAreRejectedOthersKept) {
  const View v = makeView(Float3(0, 0, 0), 0.f, 0.f);
  struct Case {
    const char* what;
    Float3 min, max;
    bool kept;
  } cases[] = {
      {"ahead", Float3(-10, -10, -110), Float3(10, 10, -90), true},
      {"behind", Float3(-10, -10, 50), Float3(10, 10, 70), false},
      {"beyond the far plane", Float3(-10, -10, -3500), Float3(10, 10, -3300), false},
      {"left of the view", Float3(-400, -10, -110), Float3(-300, 10, -90), false},
      {"above the view", Float3(-10, 200, -110), Float3(10, 300, -90), false},
      {"around the camera", Float3(-1, -1, -1), Float3(1, 1, 1), true},
      {"across the whole view", Float3(-1e4f, -1e4f, -1e4f), Float3(1e4f, 1e4f, 1e4f), true},
      {"flat, on the view axis", Float3(-5, 0, -200), Float3(5, 0, -100), true},
      {"one corner inside", Float3(-200, -200, -150), Float3(-99, -99, -100), true},
      {"between the camera and the near plane", Float3(-0.01f, -0.01f, -0.05f), Float3(0.01f, 0.01f, -0.04f),
       true},
      {"non-finite", Float3(std::nanf(""), 0, 0), Float3(1, 1, 1), true},
  };
  for (const Case& c : cases) EXPECT_EQ(mayContain(v, c.min, c.max), c.kept) << c.what;
}

// A box whose face lies on a side plane, or that reaches into the view by
// less than a pixel, is kept; the same box moved a few units out is not.
TEST(Frustum, BoxesTouchingTheVolumeAreKept) {
  const View v = makeView(Float3(0, 0, 0), 0.f, -90.f);  // looking along +x
  // With a 90 degree vertical field the top plane is y = x: the corner
  // (100, 100) touches it, the others lie above it.
  EXPECT_TRUE(mayContain(v, Float3(90, 100, -5), Float3(100, 120, 5)));
  EXPECT_TRUE(mayContain(v, Float3(90, 100.001f, -5), Float3(100, 120, 5)));
  EXPECT_TRUE(mayContain(v, Float3(90, 100.5f, -5), Float3(100, 120, 5)));
  EXPECT_FALSE(mayContain(v, Float3(90, 115, -5), Float3(100, 120, 5)));
  // Straight down: a region below the camera at the far plane's distance.
  const View down = makeView(Float3(160, 3000, 160), -90.f, 0.f);
  EXPECT_TRUE(mayContain(down, Float3(0, -0.05f, 0), Float3(320, 0, 320)));
  EXPECT_TRUE(mayContain(down, Float3(0, -0.5f, 0), Float3(320, -0.1f, 320)));
  EXPECT_FALSE(mayContain(down, Float3(0, -400, 0), Float3(320, -300, 320)));
}

// Whatever the camera and the box, a box with a point GL would draw is kept,
// and the test still rejects many of the boxes.
TEST(Frustum, NeverRejectsABoxWithAVisiblePoint) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  int rejected = 0, kept = 0;
  for (int round = 0; round < 4000; ++round) {
    const Float3 eye(unit(random) * 6400.f, unit(random) * 400.f - 50.f, unit(random) * 6400.f);
    // Axis-aligned views (along region borders, straight down) come often.
    const float angles[] = {0.f, -90.f, 90.f, 180.f, -20.f};
    const float angleX = round % 3 == 0 ? angles[round % 5] : unit(random) * 180.f - 90.f;
    const float angleY = round % 2 == 0 ? angles[(round / 2) % 5] : unit(random) * 720.f - 360.f;
    const View v = makeView(eye, angleX, angleY, round % 7 == 0 ? 110.f : 90.f);
    const Float3 extent(unit(random) * 400.f, unit(random) * 400.f, unit(random) * 400.f);
    const Float3 min = eye + Float3(unit(random) * 4000.f - 2000.f, unit(random) * 1000.f - 500.f,
                                    unit(random) * 4000.f - 2000.f);
    const Float3 max = min + extent;
    bool visible = false;
    for (int s = 0; s < 300 && !visible; ++s) {
      // Corners and edges first, then points inside.
      Float3 p;
      for (int a = 0; a < 3; ++a) {
        float t = unit(random);
        if (s < 8) {
          t = static_cast<float>((s >> a) & 1);
        } else if (s < 64) {
          t = std::round(t) * 0.999f + 0.0005f;
        }
        p[a] = min[a] + (max[a] - min[a]) * t;
      }
      visible = pointInside(v, p);
    }
    const bool result = mayContain(v, min, max);
    if (visible) {
      EXPECT_TRUE(result) << "round " << round;
    }
    (result ? kept : rejected) += 1;
  }
  EXPECT_GT(rejected, 1000);
  EXPECT_GT(kept, 500);
}
