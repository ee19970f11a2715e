#pragma once

#include "WorldDisplay.h"

// The window's display: the 3D scene's camera and view matrix, GL state,
// and the progress bar drawn into the window. Needs the device manager.
class GLWorldDisplay : public WorldDisplay {
 public:
  Float3 getCameraPosition() const override;
  void beginRegionPass() override;
  void setLighting(bool enabled) override;
  void loadViewMatrix() override;
  void drawRegionOutline(Float3 centre, float edge) override;
  void showProgress(bool loading, int64_t n, int64_t total) override;
};
