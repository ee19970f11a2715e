/*
 * Calculates one frame of player movement without touching the camera, model or sounds.
 * planMovement handles turning, jumping and the vertical move, then integrates the horizontal
 * speeds into a target. resolveHorizontalMove must follow with that target, because only it
 * applies the horizontal move to the body. Time is cut into steps of 100 microseconds, which the
 * speeds and gravity are scaled to.
 */
#include "actors/PlayerMovement.h"

#include <cmath>

namespace {

constexpr float GRAVITY = 0.000003f;
// Against GRAVITY this rises for about 4167 steps, or 0.42 seconds, to a height of roughly 26
// units.
constexpr float JUMP_SPEED = 0.0125f;
// Equals 180 degrees per second.
constexpr float TURN_DEGREES_PER_MICROSECOND = 0.00018f;
// A slow frame counts as at most 0.1 seconds, or 1000 steps, which bounds both the loops and the
// distance moved.
constexpr float PERIOD_CAP = 100000.f;
constexpr float MICROSECONDS_PER_STEP = 100.f;
constexpr float FLY_CLIMB_STEP = 0.1f;
const Float3 HEAD(0.f, 10.f, 0.f);
const Float3 HIGH_HEAD(0.f, 20.f, 0.f);
constexpr float PI = 3.14159265358979323846f;

// Moves the speed towards zero without crossing it: with friction 0.002, 0.005 becomes 0.003 and
// 0.001 becomes 0.
float applyFriction(float speed, float friction) {
  if (speed > friction) return speed - friction;
  if (speed < -friction) return speed + friction;
  return 0.f;
}

void verticalSteps(PlayerBody& body, int steps, MoveCollision& world) {
  Float3 p = body.position;
  for (int i = 0; i < steps; ++i) {
    // Speed changes before position, so three steps from rest fall by 1 + 2 + 3 = 6 times GRAVITY.
    body.verticalSpeed -= GRAVITY;
    p.y() += body.verticalSpeed;
  }
  Float3 unused;
  // The whole frame's path is tested at once, and on a hit the body keeps its old height. The head
  // goes first, so hitting a ceiling ends the rise without counting as landing.
  if (world.collidesWithMove(body.position + HEAD, p + HEAD, unused)) {
    body.verticalSpeed = 0.f;
    body.onGround = false;
  } else if (world.collidesWithMove(body.position, p, unused)) {
    body.verticalSpeed = 0.f;
    body.onGround = true;
  } else {
    body.position = p;
  }
}

}  // namespace

bool movementConstantsOf(int32_t mvtType, MovementConstants& constants) {
  switch (mvtType) {
    case MVT_TYPE_WALK: constants = {0.0008f, 0.012f, 0.002f}; return true;
    case MVT_TYPE_CAR: constants = {0.0016f, 0.024f, 0.001f}; return true;
    case MVT_TYPE_FLY: constants = {0.0008f, 0.024f, 0.002f}; return true;
    default: return false;
  }
}

MovementFrame planMovement(PlayerBody& body, int32_t mvtType, const MovementConstants& c,
                           const PlayerControls& controls, int64_t framePeriodMicros, float cameraAngleY,
                           MoveCollision& world) {
  MovementFrame frame;
  float period = static_cast<float>(framePeriodMicros);
  if (period > PERIOD_CAP) period = PERIOD_CAP;
  const float steps = period / MICROSECONDS_PER_STEP;
  // Rounds up: 16650 microseconds make 166.5 steps, run as 167.
  const int wholeSteps = steps > 0.f ? static_cast<int>(std::ceil(steps)) : 0;

  if (controls.turnLeft)
    frame.turnDegrees = period * TURN_DEGREES_PER_MICROSECOND;
  else if (controls.turnRight)
    frame.turnDegrees = period * -TURN_DEGREES_PER_MICROSECOND;
  const float angleY = cameraAngleY + frame.turnDegrees;

  if (mvtType == MVT_TYPE_WALK && controls.jump && body.onGround) {
    body.verticalSpeed = JUMP_SPEED;
    body.onGround = false;
    frame.jumped = true;
  }

  // Changes body.position at once, so the horizontal path below starts from the new height.
  if (mvtType != MVT_TYPE_FLY && wholeSteps > 0) verticalSteps(body, wholeSteps, world);

  Float3 p = body.position;
  // This is 90 degrees minus the yaw. At yaw 0, cosA is 0 and sinA is 1, so forward leads to -z
  // and strafing right to +x.
  const float a = (180.f - (angleY + 90.f)) * PI / 180.f;
  const float cosA = std::cos(a);
  const float sinA = std::sin(a);
  const float cosSide = std::cos(a + PI / 2.f);
  const float sinSide = std::sin(a + PI / 2.f);
  const int horizontalSteps = wholeSteps > 0 ? wholeSteps : 1;
  for (int i = 0; i < horizontalSteps; ++i) {
    if (mvtType != MVT_TYPE_CAR) {
      // The limit is tested before adding, so a step can end above maxSpeed; no more is added
      // until friction brings it back below.
      if (controls.strafeRight && body.sidewaysSpeed < c.maxSpeed) body.sidewaysSpeed += c.acceleration;
      if (controls.strafeLeft && body.sidewaysSpeed > -c.maxSpeed) body.sidewaysSpeed -= c.acceleration;
    }
    if (controls.forward && body.forwardSpeed < c.maxSpeed) body.forwardSpeed += c.acceleration;
    if (controls.backward && mvtType != MVT_TYPE_FLY && body.forwardSpeed > -c.maxSpeed)
      body.forwardSpeed -= c.acceleration;
    if (mvtType == MVT_TYPE_FLY) {
      if (controls.jump) {
        // Climbing changes only the target, so it is still subject to the collision test.
        p.y() += FLY_CLIMB_STEP;
        body.verticalSpeed = 0.f;
      }
      if (controls.descend) {
        p.y() -= FLY_CLIMB_STEP;
        body.verticalSpeed = 0.f;
      }
    }
    body.sidewaysSpeed = applyFriction(body.sidewaysSpeed, c.friction);
    body.forwardSpeed = applyFriction(body.forwardSpeed, c.friction);
    p.x() -= cosA * body.forwardSpeed;
    p.z() -= sinA * body.forwardSpeed;
    p.x() -= cosSide * body.sidewaysSpeed;
    p.z() -= sinSide * body.sidewaysSpeed;
  }
  frame.target = p;
  return frame;
}

MoveOutcome resolveHorizontalMove(PlayerBody& body, int32_t mvtType, Float3 p, MoveCollision& world) {
  const Float3 P = body.position;
  Float3 unused;
  // Flying skips this test, since returning here would rule out the climb below.
  if (mvtType != MVT_TYPE_FLY && world.collidesWithMove(P + HEAD, p + HEAD, unused)) return MoveOutcome::HeadBlocked;
  if (!world.collidesWithMove(P, p, unused)) {
    body.position = p;
    return MoveOutcome::Moved;
  }
  body.forwardSpeed = 0.f;
  body.sidewaysSpeed = 0.f;
  if (mvtType != MVT_TYPE_FLY) return MoveOutcome::Blocked;
  if (world.collidesWithMove(P + HEAD, p + HEAD, unused) || world.collidesWithMove(P + HIGH_HEAD, p + HIGH_HEAD, unused))
    return MoveOutcome::Blocked;
  if (body.verticalSpeed > 0.f) body.verticalSpeed = 0.f;
  // Doubles the attempted move and lifts it by 10: from x = 0 towards x = 2, the body lands at x =
  // 4, ten units higher.
  body.position = p + (p - P) + HEAD;
  return MoveOutcome::Climbed;
}
