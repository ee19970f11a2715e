#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <string>

class Font;

// The view of a region pass in which an opaque face hides whatever lies
// behind it: depth tested and written, faces turned away culled, no blending
// of opaque pictures, a perspective projection.
struct SightView {
  // The centre of projection, world coordinates.
  Float3 eye;
  // No point of the near plane's rectangle lies farther from the eye.
  float nearReach = 0.f;
};

// Test switches that break one rule of the regions' sight on purpose, so a
// test can show that its pictures catch the fault.
enum class SightFault {
  NONE,
  // Pictures with alpha count as opaque.
  OPAQUE_BLENDED,
  // The regions around the near plane are not opened.
  NEAR_PLANE_IGNORED,
  // A region is walked on only from the first face it was entered by.
  FIRST_ENTRY_ONLY,
  // No line of sight passes between the faces drawn.
  GAPS_IGNORED,
};

// What the world indexator and its regions need from the screen: the camera
// position, the drawing state of the region pass, region outlines and the
// progress bar. The game uses the window's; tools, tests and fuzz targets
// use one that draws nothing.
class WorldDisplay {
 public:
  virtual ~WorldDisplay() = default;

  virtual Float3 getCameraPosition() const = 0;
  // 2D texturing on, back faces as lines, front faces filled, culling on,
  // lighting off, the view matrix loaded; the view of mayShowBox is taken
  // from the matrices as they are now.
  virtual void beginRegionPass() = 0;
  // Around a run of region buffers of one kind (VBO::isOpaque): the vertex
  // arrays on and, for opaque ones when the current colour has full alpha,
  // the alpha test and blending off (they change nothing for those then).
  virtual void beginBuffers(bool opaque) = 0;
  virtual void endBuffers() = 0;
  // Test switch: opaque buffers drawn in the table's order, each with its
  // own state (the reference pictures of the nearest-first run).
  virtual bool drawsPlainRegionPass() const = 0;
  // Scene flag and GL lighting together.
  virtual void setLighting(bool enabled) = 0;
  virtual void loadViewMatrix() = 0;
  // False only when nothing inside the box (world coordinates) can appear
  // with the projection and modelview matrices of the region pass.
  virtual bool mayShowBox(Float3 min, Float3 max) = 0;
  // After beginRegionPass: false when the pass must draw every region in
  // range that the view volume may show (the drawing state lets one see
  // through opaque faces, or culling is switched off).
  virtual bool getSightView(SightView&) const { return false; }
  // Whether a face drawn with the texture at full colour alpha replaces
  // what lies behind it (the texture has no alpha).
  virtual bool isTextureOpaque(uint32_t) const { return false; }
  virtual SightFault sightFault() const { return SightFault::NONE; }
  // Whether a fragment behind one already drawn in the pass is still
  // rejected with the state as it is now as it was at beginRegionPass (the
  // same matrices and viewport, depth test on, no stencil test): script
  // objects drawn in the pass may have changed the state.
  virtual bool depthTestStillHides() const { return true; }
  // White untextured wire box of the given edge around a region centre.
  virtual void drawRegionOutline(Float3 centre, float edge) = 0;
  // Redraws the progress bar after region n of total and presents the frame.
  virtual void showProgress(bool loading, int64_t n, int64_t total) = 0;
  // A long operation's progress (WorkProgress): the last picture shown, a
  // bar of the share done and a line naming the operation, presented; keys
  // and clicks that arrived since the last redraw are dropped and counted.
  virtual void showWorkProgress(const std::string& operation, int64_t done, int64_t total) = 0;
  // After the last redraw: the input that arrived since is dropped too, and
  // what was dropped during the operation is logged.
  virtual void endWorkProgress(const std::string& operation) = 0;
  // The font of the progress line (none: no line).
  virtual void setProgressFont(Font*) {}
};

// Right end of the bar's filled part: it grows while loading and shrinks
// while freeing. Integer arithmetic, product before division.
int64_t progressBarFillX(bool loading, int64_t n, int64_t total, int64_t windowWidth);

// Microseconds between two redraws of the progress bar (strictly more).
constexpr int64_t PROGRESS_REDRAW_INTERVAL = 100000;
