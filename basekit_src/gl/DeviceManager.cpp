#include "gl/DeviceManager.h"

#include "core/Fatal.h"

DeviceManager* deviceManager = nullptr;

DeviceManager::DeviceManager(const std::string& programPath, const std::string& title, int width,
                             int height, bool fullscreen)
    : GLManager(programPath, title, width, height, fullscreen) {}

DeviceManager::~DeviceManager() = default;

void DeviceManager::create(const std::string& programPath, const std::string& title, int width,
                           int height, bool fullscreen) {
  CHECK(deviceManager == NULL);
  DeviceManager* device = new DeviceManager(programPath, title, width, height, fullscreen);
  // The singleton is visible while init runs: the callbacks and the texture
  // loads of init reach the device through it.
  deviceManager = device;
  device->init(programPath, title, width, height, fullscreen);
}

void DeviceManager::destroy() {
  CHECK(deviceManager != NULL);
  delete deviceManager;
  deviceManager = nullptr;
}
