#pragma once

#include "core/BasicVector.h"

#include <cstdint>

constexpr int32_t MVT_TYPE_WALK = 0;
constexpr int32_t MVT_TYPE_CAR = 1;
constexpr int32_t MVT_TYPE_FLY = 2;
constexpr int32_t MVT_TYPE_NONE = 3;

// Speeds are in world units per movement step of 100 microseconds.
struct MovementConstants {
  float maxSpeed;
  float acceleration;
  float friction;
};

// Constants of the walk, car and fly types; false for any other type.
bool movementConstantsOf(int32_t mvtType, MovementConstants& constants);

// The keys and buttons that steer the player this frame.
struct PlayerControls {
  bool jump = false;
  bool strafeLeft = false;
  bool strafeRight = false;
  bool forward = false;
  bool backward = false;
  bool descend = false;
  bool turnLeft = false;
  bool turnRight = false;
};

// The moving state of the player: feet position and speeds.
struct PlayerBody {
  Float3 position;
  float forwardSpeed = 0.f;
  float verticalSpeed = 0.f;
  float sidewaysSpeed = 0.f;
  bool onGround = false;
};

// The world's move test: true when `to` lies in solid cubes; result is then
// the point the move falls back to.
class MoveCollision {
 public:
  virtual ~MoveCollision() = default;
  virtual bool collidesWithMove(Float3 from, Float3 to, Float3& result) = 0;
};

// What one frame of movement asks of the model, the camera and the sounds.
struct MovementFrame {
  float turnDegrees = 0.f;      // the camera's yaw turn, applied before moving
  bool jumped = false;          // the jump sound starts
  Float3 target;                // where the horizontal steps lead
};

// Steps up to moving horizontally: turning, jumping, the vertical steps and
// the horizontal speed steps. `cameraAngleY` is the yaw before the turn.
MovementFrame planMovement(PlayerBody& body, int32_t mvtType, const MovementConstants& constants,
                           const PlayerControls& controls, int64_t framePeriodMicros, float cameraAngleY,
                           MoveCollision& world);

// How the horizontal move ended.
enum class MoveOutcome { Moved, HeadBlocked, Blocked, Climbed };

// Tries the horizontal move to `target`; updates the body.
MoveOutcome resolveHorizontalMove(PlayerBody& body, int32_t mvtType, Float3 target, MoveCollision& world);
