#pragma once

#include "core/BasicVector.h"

struct Quaternion {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 1.f;
};

// Single-precision pi / 180 and pi / 2, as the angle arithmetic uses them.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float HALF_PI = 1.5707964f;

Quaternion quaternionFromAxisAngle(Float3 axis, float degrees);
Quaternion hamiltonProduct(const Quaternion& p, const Quaternion& q);
// Column-major rotation matrix of a unit quaternion.
void quaternionToMatrix(const Quaternion& q, float matrix[16]);

Float3 normalize(Float3 v);
Float3 sphericalToCartesian(float r, float theta, float phi);

// Where the viewer is and how it is turned. The two accumulated angles are
// kept beside the quaternion and never reduced to a range.
class Camera {
 public:
  void rotateX(float degrees);
  void rotateY(float degrees);
  void setAngleX(float degrees);
  void setAngleY(float degrees);
  // (pitch, yaw, roll) in degrees; roll must be 0.
  void setRotation(Float3 rotation);

  Float3 position;
  Quaternion orientation;
  float angleX = 0.f;
  float angleY = 0.f;
};
