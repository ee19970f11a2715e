#pragma once

#include "gl/Frustum.h"
#include "gl/VBO.h"
#include "render/WorldDisplay.h"

#include <cstdint>
#include <memory>
#include <vector>

// The window's display: the 3D scene's camera and view matrix, GL state,
// and the progress bar drawn into the window. Needs the device manager.
class GLWorldDisplay : public WorldDisplay {
 public:
  // Test switches, read here once: with CUBEWORLD_NO_REGION_CULLING set to
  // a non-empty value, every box counts as shown, so region buffers are
  // drawn whether or not they are in view (for comparing pictures with and
  // without culling); with CUBEWORLD_PLAIN_REGION_PASS, the plain run of
  // opaque buffers (for comparing pictures with the nearest-first run);
  // CUBEWORLD_TEST_SIGHT_FAULT names a fault of the regions' sight to make
  // on purpose ("opaque-blended", "near-plane-ignored", "first-entry-only",
  // "gaps-ignored").
  GLWorldDisplay();

  Float3 getCameraPosition() const override;
  void beginRegionPass() override;
  void beginBuffers(bool opaque) override;
  void endBuffers() override;
  bool drawsPlainRegionPass() const override { return plainRegionPass; }
  void setLighting(bool enabled) override;
  void loadViewMatrix() override;
  bool mayShowBox(Float3 min, Float3 max) override;
  bool getSightView(SightView& view) const override;
  bool isTextureOpaque(uint32_t texture) const override;
  SightFault sightFault() const override { return fault; }
  bool depthTestStillHides() const override;
  void drawRegionOutline(Float3 centre, float edge) override;
  void showProgress(bool loading, int64_t n, int64_t total) override;
  void showWorkProgress(const std::string& operation, int64_t done, int64_t total) override;
  void endWorkProgress(const std::string& operation) override;
  void setProgressFont(Font* font) override { progressFont = font; }

 private:
  bool cullBoxes = true;
  bool plainRegionPass = false;
  SightFault fault = SightFault::NONE;
  // Of the region pass under way, when opaque faces hide what lies behind them.
  bool hasSightView = false;
  SightView sightView;
  // The state that depthTestStillHides compares with.
  struct PassState {
    float projection[16];
    float modelview[16];
    int viewport[4];
    float depthRange[2];
  } passState{};
  static void readPassState(PassState& state);
  // Of the region pass under way.
  std::unique_ptr<Frustum> view;
  std::unique_ptr<EnabledVertexArrays> bufferArrays;
  bool blendingTurnedOff = false;
  Font* progressFont = nullptr;
  // Of the long operation under way: the picture shown when it began
  // (RGB rows, bottom first) and the input dropped so far.
  std::vector<uint8_t> workPicture;
  Int2 workPictureSize;
  int64_t nbDroppedInput = 0;
};
