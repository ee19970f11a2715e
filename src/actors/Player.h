#pragma once

#include "actors/PlayerMovement.h"
#include "core/BasicVector.h"
#include "input/MouseEvent.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class Animated3DModel;
class Object3D;
class Sound_Abstract;
class SoundManager;

// The figure the user steers through the world: an animated model moved by
// the keyboard with acceleration, friction and gravity, kept out of solid
// cubes, followed by the camera.
class Player {
 public:
  explicit Player(SoundManager* soundManager);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void update(Object3D& world);
  void draw();
  void handleKey(unsigned char key);
  void handleMouse(const MouseEvent& event);

  Float3 getPosition() const;
  SoundManager* getSoundManager() const { return soundManager; }
  void setPosition(Float3 position);

  bool onGround = false;
  float cameraDistance = 30.f;
  std::unique_ptr<Animated3DModel> model;
  Float3 speed;  // forward, vertical, sideways
  int32_t mvtType = MVT_TYPE_WALK;
  Sound_Abstract* soundWalk = nullptr;
  Sound_Abstract* soundJump = nullptr;
  bool isReverseMouseYCamera = false;

 private:
  void animate(const MovementConstants& constants);
  void stopAnimation();
  SoundManager* soundManager;
};

// The keys and buttons the player reads, from the held-key flags.
PlayerControls readPlayerControls(const bool* keyDown, bool rightButtonDown);
