/*
 * Keeps two maps: path to texture name, which only grows, and live handle to its token, from which
 * release erases. A path therefore keeps its name when it is released and loaded again, while each
 * load adds its own live entry.
 */
#include "world/FakeCubeTextureSource.h"

#include "core/Fatal.h"

FakeCubeTextureSource::FakeCubeTextureSource() = default;

FakeCubeTextureSource::~FakeCubeTextureSource() = default;

Sprite* FakeCubeTextureSource::load(const std::string& path) {
  auto found = namesByPath.find(path);
  // The map's size can number new paths because no entry is ever erased; the third distinct path
  // gets 3.
  uint32_t name = found != namesByPath.end() ? found->second : static_cast<uint32_t>(namesByPath.size() + 1);
  namesByPath.emplace(path, name);
  auto token = std::make_unique<Token>(Token{name});
  // The token's address stands for a sprite; nothing dereferences it as one.
  Sprite* handle = reinterpret_cast<Sprite*>(token.get());
  // Moving the unique_ptr leaves the token where it is, so the handle stays the right key.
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
