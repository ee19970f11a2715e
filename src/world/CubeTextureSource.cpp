/*
 * Hands out one process-wide texture source: the replacement while one is set, otherwise a
 * sprite-backed one built on the first call.
 */
#include "world/CubeTextureSource.h"

#include "world/SpriteCubeTextureSource.h"

namespace {

CubeTextureSource* replacedSource = nullptr;

}  // namespace

CubeTextureSource& cubeTextureSource() {
  static SpriteCubeTextureSource spriteSource;
  if (replacedSource != nullptr) return *replacedSource;
  return spriteSource;
}

void setCubeTextureSource(CubeTextureSource* source) { replacedSource = source; }
