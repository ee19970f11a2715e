#pragma once

#include "world/CubeTextureSource.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A texture source without pictures or GL: every load hands out a new token
// (a Sprite pointer that is never dereferenced) with a texture name, 1, 2,
// 3, ... Used by the tools, the tests and the fuzz targets.
class FakeCubeTextureSource : public CubeTextureSource {
 public:
  // PerPath: every path gets its own name, in the order paths are first
  // seen (the game's textures are shared so). PerLoad: every load gets a
  // name of its own, so geometry collected by texture comes apart by cube
  // type and face even where types share a picture (the glTF export).
  enum class Naming { PerPath, PerLoad };

  explicit FakeCubeTextureSource(Naming naming = Naming::PerPath);
  ~FakeCubeTextureSource() override;

  Sprite* load(const std::string& path) override;
  void release(Sprite* sprite) override;
  uint32_t textureName(Sprite* sprite) override;

  // Texture name a path got first (0 when never loaded).
  uint32_t textureNameOf(const std::string& path) const;
  // The path loaded under a name this source handed out.
  const std::string& pathOf(uint32_t name) const;
  int getNbLive() const { return static_cast<int>(live.size()); }
  int getNbLoads() const { return nbLoads; }
  int getNbReleases() const { return nbReleases; }

 private:
  struct Token {
    uint32_t name;
  };
  Naming naming;
  std::map<std::string, uint32_t> namesByPath;
  std::vector<std::string> pathsByName;  // name n at n - 1
  std::map<const Sprite*, std::unique_ptr<Token>> live;
  int nbLoads = 0;
  int nbReleases = 0;
};
