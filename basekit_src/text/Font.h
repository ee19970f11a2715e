#pragma once

#include "core/BasicVector.h"
#include "text/FontMetrics.h"

#include <memory>
#include <string>

class DeviceManager;
class Image;

// The proportional bitmap font made from "default_font.png".
class Font {
 public:
  explicit Font(DeviceManager* device);
  ~Font();

  // Draws in the current colour; returns the pen position after the text.
  Int2 drawText(Float2 scale, const char* text, int x, int y);
  int getTextWidth(int n, const std::string& text, float scale) const;

  const FontMetrics& getMetrics() const { return metrics; }
  int getPictureHeight() const { return metrics.getPictureHeight(); }
  DeviceManager* getDevice() const { return device; }

 private:
  std::unique_ptr<Image> image;
  FontMetrics metrics;
  DeviceManager* device;
};
