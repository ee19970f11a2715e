#pragma once

// Shared set-up of the cube world tests: an indexed world without a window
// (fake face textures, a display that draws nothing) and standard output
// capture, with the scratch folders of TestSupport.h.

#include "world/CubeTypeManager.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include "TestSupport.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

class HeadlessWorld {
 public:
  HeadlessWorld() {
    setCubeTextureSource(&textures);
    auto ownedDisplay = std::make_unique<HeadlessWorldDisplay>();
    display = ownedDisplay.get();
    world = std::make_unique<IndexedWorld>(nullptr, nullptr, std::move(ownedDisplay), false);
  }
  ~HeadlessWorld() {
    world.reset();
    setCubeTextureSource(nullptr);
  }
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;

  // A type named after its index ("t0_top.png", ...), options as given.
  int addType(bool collidable = true, bool textureRepeat = true, bool textureFullScale = true,
              bool textureFixedOffset = true) {
    const std::string prefix = "t" + std::to_string(cubeTypeManager->getNbCubeType()) + "_";
    CubeFaceNames names = {prefix + "top.png",  prefix + "bottom.png", prefix + "front.png",
                           prefix + "back.png", prefix + "left.png",   prefix + "right.png"};
    return world->addCubeType(names, textureRepeat, textureFullScale, textureFixedOffset, collidable);
  }

  WorldIndexator& indexator() { return world->getWorldIndexator(); }

  FakeCubeTextureSource textures;
  HeadlessWorldDisplay* display = nullptr;
  std::unique_ptr<IndexedWorld> world;
};

// An object of type `id` at `position`, the rest as a new object has it.
inline CustomObject object(Float3 position, int id) {
  CustomObject o;
  o.position = position;
  o.id = id;
  return o;
}

// Collects what is written to standard output while it lives.
class CoutCapture {
 public:
  CoutCapture() : previous(std::cout.rdbuf(captured.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(previous); }
  std::string text() const { return captured.str(); }
  void clear() { captured.str(""); }

 private:
  std::ostringstream captured;
  std::streambuf* previous;
};
