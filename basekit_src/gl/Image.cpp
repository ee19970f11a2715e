/*
 * Decodes a picture file into memory, uploads it through the device manager as a texture, and
 * keeps the pixels until releaseData() or destruction.
 */
#include "gl/Image.h"

#include "gl/DeviceManager.h"
#include "image/ImageLoader.h"

#include <iostream>

Image::Image(DeviceManager* device, const std::string& path, bool verbose) : device(device), fileName(path) {
  std::cout << "Loading image '" << fileName << "'" << std::endl;
  LoadedImage loaded = loadImage(path, verbose);
  data = std::move(loaded.pixels);
  dataHeld = true;
  width = loaded.width;
  height = loaded.height;
  isAlpha = loaded.isAlpha;
  texture = device->createTexture(data.data(), width, height, isAlpha);
}

Image::~Image() {
  std::cout << "Freeing image '" << fileName << "'" << std::endl;
  releaseData();
  glDeleteTextures(1, &texture);
}

void Image::releaseData() {
  data.clear();
  // clear() alone keeps the capacity; this asks for the memory back.
  data.shrink_to_fit();
  dataHeld = false;
}
