#pragma once

// A model of several OBJ files, one per animation frame, shown one at a
// time. Frames change on a fixed period of the millisecond clock, running
// downward through the frame range and wrapping from its lowest to its
// highest frame. Each frame is an ObjModel, so frames shared between models
// are loaded once.

#include "core/Object3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ObjModel;

class Animated3DModel : public Object3D {
 public:
  Animated3DModel(const std::vector<std::string>& fileNames, float scale);
  ~Animated3DModel() override;
  Animated3DModel(const Animated3DModel&) = delete;
  Animated3DModel& operator=(const Animated3DModel&) = delete;

  // Forwarded to the current frame.
  bool collidesWithMove(Float3 first, Float3 second, Float3& result) override;
  // Advances the animation, then draws the current frame at the current
  // model-view matrix (the position is not applied).
  void draw() override;

  // Fatal unless 0 <= min < max < number of frames; a current frame outside
  // the new range moves to its minimum.
  void setFrameRange(int newMin, int newMax);
  // One animation step at the clock value now (milliseconds).
  void advanceAnimation(int now);

  int getNbFrames() const { return static_cast<int>(frames.size()); }
  const ObjModel& getFrame(int index) const;
  int getFrameMin() const { return idFrameMin; }
  int getFrameMax() const { return idFrameMax; }
  int getNextFrameTime() const { return nextFrameTime; }

  // Set directly by the script functions and the player.
  int32_t currentFrame = 0;
  int32_t animationPeriod = 500;
  bool playing = true;

 private:
  std::vector<std::unique_ptr<ObjModel>> frames;
  int32_t idFrameMin = 0;
  int32_t idFrameMax = 0;
  int32_t nextFrameTime = 0;
};
