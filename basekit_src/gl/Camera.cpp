/*
 * Builds rotations from angles in degrees as quaternions and turns them into column-major
 * matrices. Camera changes its orientation through rotateX() and rotateY(), which also add to
 * angleX and angleY; the setters rely on those sums to undo the present angle.
 */
#include "gl/Camera.h"

#include "core/Fatal.h"

#include <cmath>

// v must not be zero, since its length divides each component.
Float3 normalize(Float3 v) {
  float sum = 0.f + v.x() * v.x();
  sum = sum + v.y() * v.y();
  sum = sum + v.z() * v.z();
  float length = std::sqrt(sum);
  return Float3(v.x() / length, v.y() / length, v.z() / length);
}

// Angles are in radians and theta is measured from the +y axis: theta = 0 gives (0, r, 0).
Float3 sphericalToCartesian(float r, float theta, float phi) {
  float sinTheta = std::sin(theta);
  return Float3(r * sinTheta * std::cos(phi), r * std::cos(theta), r * sinTheta * std::sin(phi));
}

Quaternion quaternionFromAxisAngle(Float3 axis, float degrees) {
  Float3 a = normalize(axis);
  // A quaternion holds half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
  float halfAngle = degrees * DEGREES_TO_RADIANS / 2.f;
  float s = std::sin(halfAngle);
  return Quaternion{a.x() * s, a.y() * s, a.z() * s, std::cos(halfAngle)};
}

Quaternion hamiltonProduct(const Quaternion& p, const Quaternion& q) {
  Quaternion r;
  r.x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
  r.y = p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z;
  r.z = p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x;
  r.w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
  return r;
}

void quaternionToMatrix(const Quaternion& q, float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = 0.f;
  m[0] = 1.f - 2.f * (q.y * q.y + q.z * q.z);
  m[1] = 2.f * (q.x * q.y + q.w * q.z);
  m[2] = 2.f * (q.x * q.z - q.w * q.y);
  m[4] = 2.f * (q.x * q.y - q.w * q.z);
  m[5] = 1.f - 2.f * (q.x * q.x + q.z * q.z);
  m[6] = 2.f * (q.y * q.z + q.w * q.x);
  m[8] = 2.f * (q.x * q.z + q.w * q.y);
  m[9] = 2.f * (q.y * q.z - q.w * q.x);
  m[10] = 1.f - 2.f * (q.x * q.x + q.y * q.y);
  m[15] = 1.f;
}

// Pitch turns in the camera's own frame, yaw about the world's vertical axis.
void Camera::rotateX(float degrees) {
  orientation = hamiltonProduct(orientation, quaternionFromAxisAngle(Float3(1.f, 0.f, 0.f), degrees));
  angleX += degrees;
}

void Camera::rotateY(float degrees) {
  orientation = hamiltonProduct(quaternionFromAxisAngle(Float3(0.f, 1.f, 0.f), degrees), orientation);
  angleY += degrees;
}

void Camera::setAngleX(float degrees) {
  // Pitch is the rightmost factor, so turning back by angleX removes it and leaves yaw alone:
  // going from 30 to 50 turns by -30, then by 50.
  rotateX(-angleX);
  angleX = 0.f;
  rotateX(degrees);
}

void Camera::setAngleY(float degrees) {
  rotateY(-angleY);
  angleY = 0.f;
  rotateY(degrees);
}

void Camera::setRotation(Float3 rot) {
  orientation = Quaternion();
  angleX = 0.f;
  angleY = 0.f;
  // These two calls may come in either order, as they multiply on opposite sides of the
  // orientation.
  rotateX(rot.x());
  rotateY(rot.y());
  CHECK(rot.z() == 0.f);
}
