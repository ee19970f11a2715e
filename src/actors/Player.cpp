/*
 * Turns held keys and mouse events into the player's movement, view and animation. Each update
 * copies the player's state into a PlayerBody, lets planMovement and resolveHorizontalMove work on
 * it, and stores it back before and after the horizontal move. The position itself is kept in the
 * model. Mouse motion is measured from the window centre, to which the pointer is returned after
 * each motion event.
 */
#include "actors/Player.h"

#include "core/Fatal.h"
#include "core/Object3D.h"
#include "gl/DeviceManager.h"
#include "gl/Scene3D.h"
#include "input/KeyboardManager.h"
#include "model/Animated3DModel.h"
#include "sound/SoundManager.h"
#include "sound/Sound_Abstract.h"

#include <GL/freeglut.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float MODEL_SCALE = 0.3f;
constexpr float CAMERA_DISTANCE_STEP = 5.f;
constexpr float CAMERA_DISTANCE_MAX = 90.f;
constexpr float MOUSE_DEGREES_PER_PIXEL = 0.5f;
constexpr float PITCH_LIMIT = 90.f;
constexpr float WALK_ANIMATION_FACTOR = 200.f;
constexpr float WALK_PERIOD_NUMERATOR = 50.f;
constexpr int WHEEL_TOWARDS = 3;
constexpr int WHEEL_AWAY = 4;

const std::vector<std::string> PLAYER_FRAMES = {
    "obj_player/player_frame1.obj", "obj_player/player_frame2.obj", "obj_player/player_frame3.obj",
    "obj_player/player_frame4.obj", "obj_player/player_frame5.obj"};

// The world's move test as the movement steps see it.
class WorldMoveCollision : public MoveCollision {
 public:
  explicit WorldMoveCollision(Object3D& world) : world(world) {}
  bool collidesWithMove(Float3 from, Float3 to, Float3& result) override {
    return world.collidesWithMove(from, to, result);
  }

 private:
  Object3D& world;
};

// Flags are kept per character code, so both cases are checked and Shift or Caps Lock does not
// matter. The unsigned char casts keep the index from going negative.
bool held(const bool* keyDown, char letter) {
  return keyDown[static_cast<unsigned char>(std::tolower(letter))] ||
         keyDown[static_cast<unsigned char>(std::toupper(letter))];
}

// Shared by the warp and the motion measurement, so both round an odd window size the same way.
Int2 windowCentre() { return Int2(deviceManager->windowSize.x() / 2, deviceManager->windowSize.y() / 2); }

void warpPointerToCentre() {
  const Int2 centre = windowCentre();
  glutWarpPointer(centre.x(), centre.y());
}

}  // namespace

PlayerControls readPlayerControls(const bool* keyDown, bool rightButtonDown) {
  PlayerControls c;
  c.jump = keyDown[static_cast<unsigned char>(' ')] || rightButtonDown;
  c.strafeLeft = held(keyDown, 's');
  c.strafeRight = held(keyDown, 'f');
  c.forward = held(keyDown, 'e') || keyDown[KEY_UP];
  c.backward = held(keyDown, 'd') || keyDown[KEY_DOWN];
  c.descend = held(keyDown, 'c');
  c.turnLeft = keyDown[KEY_LEFT];
  c.turnRight = keyDown[KEY_RIGHT];
  return c;
}

Player::Player(SoundManager* soundManager) : soundManager(soundManager) {
  model = std::make_unique<Animated3DModel>(PLAYER_FRAMES, MODEL_SCALE);
  soundWalk = soundManager->getSound("sound/walk.wav");
  CHECK(soundWalk != NULL);
  soundJump = soundManager->getSound("sound/jump.wav");
  CHECK(soundJump != NULL);
  // The first motion event is measured from the centre, so the pointer has to start there or the
  // view would jump.
  warpPointerToCentre();
}

// Defined here because the header only forward declares Animated3DModel, and unique_ptr needs the
// complete type to delete it.
Player::~Player() = default;

Float3 Player::getPosition() const { return model->position; }

void Player::setPosition(Float3 position) { model->position = position; }

void Player::stopAnimation() {
  model->playing = false;
  model->currentFrame = 0;
}

void Player::update(Object3D& world) {
  // This type has no movement constants; returning here keeps it from failing the check below.
  if (mvtType == MVT_TYPE_NONE) return;
  MovementConstants constants;
  CHECK_AS(movementConstantsOf(mvtType, constants), "mvtType == MVT_TYPE_WALK");

  const PlayerControls controls =
      readPlayerControls(deviceManager->keyboardManager->keyDown, deviceManager->mouseButtonDown[2]);
  Camera& camera = deviceManager->scene3D->camera;
  WorldMoveCollision collision(world);

  PlayerBody body;
  body.position = model->position;
  body.forwardSpeed = speed.x();
  body.verticalSpeed = speed.y();
  body.sidewaysSpeed = speed.z();
  body.onGround = onGround;

  // The yaw before this frame's turn: planMovement adds the turn itself, so reading it after
  // rotateY would count the turn twice.
  const float angleY = camera.angleY;
  const MovementFrame frame =
      planMovement(body, mvtType, constants, controls, deviceManager->framePeriod, angleY, collision);
  if (frame.turnDegrees != 0.f) camera.rotateY(frame.turnDegrees);
  if (frame.jumped) soundJump->play(false);

  auto store = [&]() {
    model->position = body.position;
    speed = Float3(body.forwardSpeed, body.verticalSpeed, body.sidewaysSpeed);
    onGround = body.onGround;
  };
  // animate reads speed and onGround from the members, so the results of planMovement must be
  // stored first.
  store();
  animate(constants);
  // Runs after animate, which may have started the walk cycle; a blocked or climbing move stops it
  // again. The second store then picks up the final position and any zeroed speeds.
  if (resolveHorizontalMove(body, mvtType, frame.target, collision) != MoveOutcome::Moved) stopAnimation();
  store();
}

void Player::animate(const MovementConstants& constants) {
  switch (mvtType) {
    case MVT_TYPE_WALK: {
      model->setFrameRange(0, 2);
      const float forward = speed.x();
      const float sideways = speed.z();
      // Combines both horizontal speeds, so walking diagonally animates faster. A speed of 0.01
      // gives v = 2 and a period of 50 / 2 = 25.
      const float v = std::sqrt(forward * forward + sideways * sideways) * WALK_ANIMATION_FACTOR;
      if (!onGround) {
        stopAnimation();
        return;
      }
      // playing still holds the previous frame's state here, so the step sound cannot start on the
      // frame that starts the animation.
      if (v > constants.maxSpeed * 0.5f && model->playing && !soundWalk->isPlaying()) soundWalk->play(false);
      // Also keeps the division below away from zero; the period stays at about 500 or less.
      if (v > 0.1f) {
        model->playing = true;
        model->animationPeriod = static_cast<int32_t>(WALK_PERIOD_NUMERATOR / v);
      } else {
        stopAnimation();
      }
      return;
    }
    case MVT_TYPE_CAR:
      model->setFrameRange(0, 2);
      stopAnimation();
      return;
    // Only flying gets here, since update returns early for MVT_TYPE_NONE and rejects unknown
    // types. It uses the last two of the five model frames.
    default:
      model->setFrameRange(3, 4);
      model->playing = true;
      return;
  }
}

void Player::draw() {
  // With the camera this close the view is first person, and the figure would block it.
  if (!(cameraDistance > 1.f)) return;
  glEnable(GL_TEXTURE_2D);
  glPolygonMode(GL_BACK, GL_LINE);
  glPolygonMode(GL_FRONT, GL_FILL);
  glEnable(GL_CULL_FACE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  const Float3 p = model->position;
  glTranslatef(p.x(), p.y(), p.z());
  // OpenGL applies the rotation to the model before the translation, so the figure turns about its
  // own origin. It follows the camera's yaw, half a turn round.
  glRotatef(deviceManager->scene3D->camera.angleY + 180.f, 0.f, 1.f, 0.f);
  model->draw();
  glPopMatrix();
}

void Player::handleKey(unsigned char key) {
  const int lowered = std::tolower(key);
  // Steps of 5 from the initial 30 land exactly on 0 and 90, where the keys stop having an effect.
  if (lowered == 'o' && cameraDistance > 0.f) cameraDistance -= CAMERA_DISTANCE_STEP;
  if (lowered == 'p' && cameraDistance < CAMERA_DISTANCE_MAX) cameraDistance += CAMERA_DISTANCE_STEP;
}

void Player::handleMouse(const MouseEvent& event) {
  if (event.state == MOUSE_PRESSED) {
    // The wheel arrives as presses of buttons 3 and 4, not as motion.
    if (event.button == WHEEL_TOWARDS && cameraDistance > 0.f) {
      cameraDistance -= CAMERA_DISTANCE_STEP;
      if (cameraDistance < 0.f) cameraDistance = 0.f;
    } else if (event.button == WHEEL_AWAY && cameraDistance < CAMERA_DISTANCE_MAX) {
      cameraDistance += CAMERA_DISTANCE_STEP;
      if (cameraDistance > CAMERA_DISTANCE_MAX) cameraDistance = CAMERA_DISTANCE_MAX;
    }
    return;
  }
  if (event.state != MOUSE_DRAGGED && event.state != MOUSE_MOVED) return;
  Camera& camera = deviceManager->scene3D->camera;
  const Int2 centre = windowCentre();
  const float s = isReverseMouseYCamera ? 1.f : -1.f;
  // Half a degree per pixel from the centre: in an 800-pixel-wide window, x = 420 turns the yaw by
  // (400 - 420) * 0.5 = -10 degrees.
  camera.rotateX(static_cast<float>(event.y - centre.y()) * s * MOUSE_DEGREES_PER_PIXEL);
  camera.rotateY(static_cast<float>(centre.x() - event.x) * MOUSE_DEGREES_PER_PIXEL);
  // Limits the pitch to straight up and straight down, so the view cannot tip over backwards.
  if (camera.angleX > PITCH_LIMIT) camera.setAngleX(PITCH_LIMIT);
  if (camera.angleX < -PITCH_LIMIT) camera.setAngleX(-PITCH_LIMIT);
  warpPointerToCentre();
}
