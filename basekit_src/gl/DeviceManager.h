#pragma once

#include "gl/GLManager.h"

// The one concrete graphics device, held in `deviceManager`.
class DeviceManager : public GLManager {
 public:
  static void create(const std::string& programPath, const std::string& title, int width,
                     int height, bool fullscreen);
  // Deletes the singleton (it must exist) and clears the pointer.
  static void destroy();
  ~DeviceManager() override;

 private:
  DeviceManager(const std::string& programPath, const std::string& title, int width, int height,
                bool fullscreen);
};

extern DeviceManager* deviceManager;
