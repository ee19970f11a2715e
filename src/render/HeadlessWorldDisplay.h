#pragma once

#include "render/WorldDisplay.h"

#include <set>
#include <utility>
#include <vector>

// A display with no window: the camera is wherever it is put, nothing is
// drawn, and the calls are counted for tests.
class HeadlessWorldDisplay : public WorldDisplay {
 public:
  Float3 getCameraPosition() const override { return cameraPosition; }
  void beginRegionPass() override { nbRegionPasses += 1; }
  void beginBuffers(bool opaque) override { bufferRuns.push_back(opaque); }
  void endBuffers() override {}
  bool drawsPlainRegionPass() const override { return plainRegionPass; }
  void setLighting(bool enabled) override { lightingEnabled = enabled; }
  void loadViewMatrix() override {}
  bool mayShowBox(Float3 min, Float3 max) override;
  void drawRegionOutline(Float3 centre, float edge) override;
  void showProgress(bool loading, int64_t n, int64_t total) override;
  void showWorkProgress(const std::string& operation, int64_t done, int64_t total) override;
  void endWorkProgress(const std::string&) override { nbWorkProgressEnds += 1; }
  bool getSightView(SightView& view) const override {
    view = sightView;
    return hasSightView;
  }
  bool isTextureOpaque(uint32_t texture) const override { return opaqueTextures.count(texture) > 0; }
  SightFault sightFault() const override { return fault; }

  Float3 cameraPosition;
  bool lightingEnabled = false;
  int nbRegionPasses = 0;
  // The kind of each run of buffers begun.
  std::vector<bool> bufferRuns;
  bool plainRegionPass = false;
  int nbOutlines = 0;
  Float3 lastOutlineCentre;
  float lastOutlineEdge = 0.f;
  int nbProgressRedraws = 0;
  // Work progress redraws: operation, done and total of each.
  struct WorkRedraw {
    std::string operation;
    int64_t done, total;
  };
  std::vector<WorkRedraw> workRedraws;
  int nbWorkProgressEnds = 0;
  // Boxes asked about, and the answer given to all of them.
  int nbBoxQueries = 0;
  Float3 lastBoxMin, lastBoxMax;
  bool showsBoxes = true;
  // Every box asked about, while set.
  bool keepsBoxes = false;
  std::vector<std::pair<Float3, Float3>> boxes;
  // The sight of the region pass: none unless a test gives one.
  bool hasSightView = false;
  SightView sightView;
  std::set<uint32_t> opaqueTextures;
  SightFault fault = SightFault::NONE;
};
