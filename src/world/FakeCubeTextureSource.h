#pragma once

#include "world/CubeTextureSource.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A texture source without pictures or GL: every load hands out a new token
// (a Sprite pointer that is never dereferenced) and every path gets its own
// texture name, 1, 2, 3, ... in the order paths are first seen. Used by the
// tools, the tests and the fuzz targets.
class FakeCubeTextureSource : public CubeTextureSource {
 public:
  FakeCubeTextureSource();
  ~FakeCubeTextureSource() override;

  Sprite* load(const std::string& path) override;
  void release(Sprite* sprite) override;
  uint32_t textureName(Sprite* sprite) override;

  // Texture name a path got (0 when never loaded).
  uint32_t textureNameOf(const std::string& path) const;
  int getNbLive() const { return static_cast<int>(live.size()); }
  int getNbLoads() const { return nbLoads; }
  int getNbReleases() const { return nbReleases; }

 private:
  struct Token {
    uint32_t name;
  };
  std::map<std::string, uint32_t> namesByPath;
  std::map<const Sprite*, std::unique_ptr<Token>> live;
  int nbLoads = 0;
  int nbReleases = 0;
};
