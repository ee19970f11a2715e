/*
 * Hands out small heap tokens as sprite pointers and numbers the loaded paths; the map of live
 * tokens owns them, so a handle is good from load until release, while names and paths stay known
 * afterwards.
 */
#include "world/FakeCubeTextureSource.h"

#include "core/Fatal.h"

FakeCubeTextureSource::FakeCubeTextureSource(Naming naming_) : naming(naming_) {}

FakeCubeTextureSource::~FakeCubeTextureSource() = default;

Sprite* FakeCubeTextureSource::load(const std::string& path) {
  auto found = namesByPath.find(path);
  uint32_t name = 0;
  if (found != namesByPath.end() && naming == Naming::PerPath) {
    name = found->second;
  } else {
    // Pushing before taking the size makes the first name 1, which leaves 0 for a path never
    // loaded.
    pathsByName.push_back(path);
    name = static_cast<uint32_t>(pathsByName.size());
    // emplace keeps an existing entry: with PerLoad, a path loaded as 1 and again as 2 still maps
    // to 1.
    namesByPath.emplace(path, name);
  }
  auto token = std::make_unique<Token>(Token{name});
  // The token's address stands for a sprite; nothing dereferences it as one.
  Sprite* handle = reinterpret_cast<Sprite*>(token.get());
  live.emplace(handle, std::move(token));
  nbLoads += 1;
  return handle;
}

void FakeCubeTextureSource::release(Sprite* sprite) {
  auto found = live.find(sprite);
  CHECK_MSG(found != live.end(), "release of a texture this source did not hand out");
  live.erase(found);
  nbReleases += 1;
}

uint32_t FakeCubeTextureSource::textureName(Sprite* sprite) {
  auto found = live.find(sprite);
  CHECK_MSG(found != live.end(), "texture name of a released texture");
  return found->second->name;
}

uint32_t FakeCubeTextureSource::textureNameOf(const std::string& path) const {
  auto found = namesByPath.find(path);
  return found == namesByPath.end() ? 0 : found->second;
}

const std::string& FakeCubeTextureSource::pathOf(uint32_t name) const {
  CHECK(name >= 1 && name <= pathsByName.size());
  return pathsByName[name - 1];
}
