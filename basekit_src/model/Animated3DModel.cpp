/*
 * Shows one of several ObjModel frames at a time. draw moves the clock-driven animation on by at
 * most one frame and then draws the current one, while collision tests use the current frame
 * without moving it. Both check currentFrame first, because outside code can set it directly.
 */
#include "model/Animated3DModel.h"

#include "core/Fatal.h"
#include "core/Support.h"
#include "model/ObjModel.h"

#include <cstdint>
#include <limits>

namespace {

// now + period, held inside the 32-bit range: a huge period means "not for
// a very long time", never a time in the past.
int32_t saturatedSum(int32_t now, int32_t period) {
  // Added in 64 bits, where two 32-bit values cannot overflow; 2147483000 + 1000 is then held at
  // 2147483647.
  const int64_t sum = int64_t{now} + int64_t{period};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace

Animated3DModel::Animated3DModel(const std::vector<std::string>& fileNames, float scale) {
  CHECK(!fileNames.empty());
  for (const std::string& name : fileNames) frames.push_back(std::make_unique<ObjModel>(name, scale, 0.0f));
  idFrameMax = getNbFrames() - 1;
}

// Frames give their cache uses back in order.
Animated3DModel::~Animated3DModel() {
  // Reset one by one because std::vector does not fix the order in which it destroys its elements.
  for (std::unique_ptr<ObjModel>& frame : frames) frame.reset();
}

bool Animated3DModel::collidesWithMove(Float3 first, Float3 second, Float3& result) {
  CHECK(currentFrame >= 0 && currentFrame < getNbFrames());
  return frames[currentFrame]->collidesWithMove(first, second, result);
}

void Animated3DModel::draw() {
  CHECK(currentFrame >= 0 && currentFrame < getNbFrames());
  advanceAnimation(getTimeMs());
  frames[currentFrame]->draw();
}

void Animated3DModel::setFrameRange(int newMin, int newMax) {
  // A range needs at least two frames, so a one-frame model keeps 0..0.
  CHECK_AS(newMin < newMax && newMin >= 0, "idFrameMin < idFrameMax && idFrameMin >= 0");
  CHECK_AS(newMax < getNbFrames(), "idFrameMax < frames.size()");
  idFrameMin = newMin;
  idFrameMax = newMax;
  if (currentFrame > idFrameMax || currentFrame < idFrameMin) currentFrame = idFrameMin;
}

void Animated3DModel::advanceAnimation(int now) {
  if (!(now > nextFrameTime && playing)) return;
  // Counted from now, not from the old due time, so a late call drops missed steps.
  nextFrameTime = saturatedSum(now, animationPeriod);
  // currentFrame - 1 < idFrameMin, written without the subtraction.
  currentFrame = currentFrame > idFrameMin ? currentFrame - 1 : idFrameMax;
}

const ObjModel& Animated3DModel::getFrame(int index) const {
  CHECK(index >= 0 && index < getNbFrames());
  return *frames[index];
}
