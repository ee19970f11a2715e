/*
 * Ties a decoded picture to the GL texture made from it: construction loads and uploads,
 * destruction deletes the texture, so both need a current GL context. Copying is disabled because
 * two owners would delete the same texture name.
 */
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DeviceManager;

// One picture file, uploaded once as a mipmapped texture.
class Image {
 public:
  Image(DeviceManager* device, const std::string& path, bool verbose);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool getIsAlpha() const { return isAlpha; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  GLuint getTexture() const { return texture; }
  const std::string& getFileName() const { return fileName; }
  DeviceManager* getDevice() const { return device; }

  // The pixels until releaseData(); empty afterwards.
  const std::vector<uint8_t>& getData() const { return data; }
  bool hasData() const { return dataHeld; }
  void releaseData();

 private:
  std::vector<uint8_t> data;
  // Set once the constructor has stored the pixels, cleared by releaseData().
  bool dataHeld = false;
  int width = 0;
  int height = 0;
  bool isAlpha = false;
  GLuint texture = 0;
  DeviceManager* device = nullptr;
  std::string fileName;
};
