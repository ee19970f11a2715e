/*
 * Owns the cube types in a list whose positions are the indices that zones store. Types are
 * appended, and removed only from the end or all together. Looking a type up through getCubeType
 * raises its used flag, so clearing the flags, doing a frame's lookups and then calling
 * freeUnusedTextures drops the face pictures of types not looked up in between.
 */
#include "world/CubeTypeManager.h"

#include "core/Fatal.h"
#include "world/CubeTextureSource.h"

#include <iostream>

CubeTypeManager* cubeTypeManager = nullptr;

CubeTypeManager::CubeTypeManager() : source(&cubeTextureSource()) {}

CubeTypeManager::~CubeTypeManager() { clear(); }

int CubeTypeManager::addCubeType(const CubeFaceNames& names, bool textureRepeat, bool textureFullScale,
                                 bool textureFixedOffset, bool collidable) {
  std::cout << "Add cube type with " << names[0] << ", etc. and collidable = " << (collidable ? 1 : 0)
            << std::endl;
  cubeTypes.push_back(std::make_unique<CubeType>(names, textureRepeat, textureFullScale,
                                                 textureFixedOffset, collidable, *source));
  return getNbCubeType() - 1;
}

void CubeTypeManager::readCubeType(WorldFileReader& reader) {
  cubeTypes.push_back(CubeType::read(reader, *source));
}

// Relaxed order is enough because the flag guards no other data.
CubeType* CubeTypeManager::getCubeType(int index) {
  CHECK(index >= 0 && index < getNbCubeType());
  CubeType* type = cubeTypes[static_cast<size_t>(index)].get();
  // Written only when it changes: workers looking up the same type do not
  // fight over the flag.
  if (!type->usedThisFrame.load(std::memory_order_relaxed)) type->usedThisFrame.store(true, std::memory_order_relaxed);
  return type;
}

const CubeType& CubeTypeManager::peekCubeType(int index) const {
  CHECK(index >= 0 && index < getNbCubeType());
  return *cubeTypes[static_cast<size_t>(index)];
}

void CubeTypeManager::removeLastCubeType() {
  CHECK(!cubeTypes.empty());
  cubeTypes.pop_back();
}

void CubeTypeManager::clear() {
  // Destroyed in index order, as the list is emptied.
  for (auto& type : cubeTypes) type.reset();
  cubeTypes.clear();
}

void CubeTypeManager::clearUsedFlags() {
  for (auto& type : cubeTypes) type->usedThisFrame = false;
}

// A type shown in the editor keeps its pictures even when unused. A freed type stays in the list,
// and loadTextures can bring its pictures back.
void CubeTypeManager::freeUnusedTextures() {
  for (auto& type : cubeTypes)
    if (!type->usedThisFrame && !type->shownInEditor) type->freeTextures();
}
