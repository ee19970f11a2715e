/*
 * Gives each load a fresh numbered token that poses as a sprite pointer, without opening the
 * picture. Releasing drops the token but keeps its path, so numbers are not reused and pathOf
 * still answers for released names.
 */
#include "export/ExportTextureSource.h"

#include "core/Fatal.h"

ExportTextureSource::ExportTextureSource() = default;

ExportTextureSource::~ExportTextureSource() = default;

Sprite* ExportTextureSource::load(const std::string& path) {
  pathsByName.push_back(path);
  // The path is already stored, so the size is the new name: 1 for the first load.
  auto token = std::make_unique<Token>(Token{static_cast<uint32_t>(pathsByName.size())});
  // The token's address stands for a sprite; nothing dereferences it as one.
  Sprite* handle = reinterpret_cast<Sprite*>(token.get());
  live.emplace(handle, std::move(token));
  return handle;
}

void ExportTextureSource::release(Sprite* sprite) {
  auto found = live.find(sprite);
  CHECK_MSG(found != live.end(), "release of a texture this source did not hand out");
  live.erase(found);
}

uint32_t ExportTextureSource::textureName(Sprite* sprite) {
  auto found = live.find(sprite);
  CHECK_MSG(found != live.end(), "texture name of a released texture");
  return found->second->name;
}

const std::string& ExportTextureSource::pathOf(uint32_t name) const {
  CHECK(name >= 1 && name <= pathsByName.size());
  return pathsByName[name - 1];
}
