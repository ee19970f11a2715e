#pragma once

// Shared set-up of the OBJ model tests: texture and display fakes for the
// model cache, and a scratch folder that is the working folder while a test
// runs (so file names, and the messages naming them, are short and fixed).

#include "gl/Sprite.h"
#include "model/ModelCache.h"
#include "model/ObjModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Hands out distinct sprite addresses (never dereferenced) and records every
// load and release by path.
class FakeTextures : public ObjTextureLoader {
 public:
  Sprite* loadTexture(const std::string& path) override {
    slots.push_back(std::make_unique<Slot>());
    Sprite* sprite = reinterpret_cast<Sprite*>(slots.back().get());
    live[sprite] = path;
    events.push_back("load " + path);
    return sprite;
  }

  void releaseTexture(Sprite* texture) override {
    auto found = live.find(texture);
    if (found == live.end()) {
      ADD_FAILURE() << "a texture that was never loaded was released";
      return;
    }
    events.push_back("release " + found->second);
    live.erase(found);
  }

  std::string pathOf(const Sprite* texture) const {
    auto found = live.find(texture);
    return found == live.end() ? std::string("(none)") : found->second;
  }

  std::vector<std::string> events;
  std::map<const Sprite*, std::string> live;

 private:
  struct alignas(Sprite) Slot {
    unsigned char bytes[sizeof(Sprite)];
  };
  std::vector<std::unique_ptr<Slot>> slots;
};

// Display lists are numbers handed out from 100; calls and deletions are
// recorded.
class FakeDisplay : public ModelDisplay {
 public:
  ObjTextureLoader& textures() override { return fakeTextures; }
  unsigned compile(const ObjModelData& model) override {
    compiled.push_back(model.pathname);
    return nextList++;
  }
  void call(unsigned displayList) override { calls.push_back(displayList); }
  void remove(unsigned displayList) override { removed.push_back(displayList); }

  FakeTextures fakeTextures;
  std::vector<std::string> compiled;
  std::vector<unsigned> calls;
  std::vector<unsigned> removed;
  unsigned nextList = 100;
};

class ModelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { modelCache.setDisplay(&display); }
  void TearDown() override { modelCache.setDisplay(nullptr); }

  // Relative to the scratch folder; parent folders are made as needed.
  void write(const std::string& name, const std::string& text) const { scratch.write(name, text); }

  std::unique_ptr<ObjModelData> read(const std::string& name) { return glmReadOBJ(name, display.fakeTextures); }

  // Whole model steps of a first load, without the cache.
  std::unique_ptr<ObjModelData> readWithNormals(const std::string& name) {
    std::unique_ptr<ObjModelData> model = read(name);
    glmComputeFacetNormals(*model);
    glmVertexNormals(*model, 90.0);
    return model;
  }

  FakeDisplay display;
  ScopedScratchFolder scratch{"models"};
  CurrentFolder current{scratch.path()};
};

// Three corners of a triangle in the z = 0 plane, for models built in text.
inline const char* const TRIANGLE_VERTICES = "v 0 0 0\nv 10 0 0\nv 0 10 0\n";
