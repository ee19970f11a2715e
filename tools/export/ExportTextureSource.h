#pragma once

#include "world/CubeTextureSource.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A texture source without pictures or GL for the export: every load gets a
// texture name of its own (1, 2, 3, ... in load order), so the geometry a
// region collects by texture comes apart by cube type and face picture even
// where types share a picture. The path of each name is kept.
class ExportTextureSource : public CubeTextureSource {
 public:
  ExportTextureSource();
  ~ExportTextureSource() override;

  Sprite* load(const std::string& path) override;
  void release(Sprite* sprite) override;
  uint32_t textureName(Sprite* sprite) override;

  // The path loaded under a name this source handed out.
  const std::string& pathOf(uint32_t name) const;

 private:
  struct Token {
    uint32_t name;
  };
  std::vector<std::string> pathsByName;  // name n at n - 1
  std::map<const Sprite*, std::unique_ptr<Token>> live;
};
