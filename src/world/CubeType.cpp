/*
 * Keeps one cube type's settings together with the sprites that draw it. A type starts with its
 * shadow sprite only; the twelve face sprites, a lit and a shadowed one per face, come and go as
 * one set through loadTextures and freeTextures. Every sprite goes through the texture source
 * given at construction, which therefore has to outlive the type. Reading and writing a record is
 * left to CubeTypeDescription.
 */
#include "world/CubeType.h"

#include "core/Fatal.h"
#include "world/CubeTextureSource.h"
#include "world/CubeTypeDescription.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

#include <iostream>
#include <vector>

namespace {

// Counting starts at 1, so 0 is never handed out.
uint64_t nextIdentity() {
  static uint64_t counter = 0;
  return ++counter;
}

}  // namespace

CubeType::CubeType(const CubeFaceNames& names, bool textureRepeat_, bool textureFullScale_, bool textureFixedOffset_,
                   bool collidable_, CubeTextureSource& source_)
    : textureNames(names),
      textureRepeat(textureRepeat_),
      textureFullScale(textureFullScale_),
      textureFixedOffset(textureFixedOffset_),
      collidable(collidable_),
      identity(nextIdentity()),
      source(&source_) {
  textureShadow = source->load(SHADOW_PICTURE);
}

std::unique_ptr<CubeType> CubeType::read(WorldFileReader& reader, CubeTextureSource& source) {
  const CubeTypeDescription d = CubeTypeDescription::read(reader);
  return std::make_unique<CubeType>(d.names, d.textureRepeat, d.textureFullScale, d.textureFixedOffset, d.collidable,
                                    source);
}

// The face set may or may not be loaded here, as freeTextures does nothing without it; the shadow
// sprite must still be held.
CubeType::~CubeType() {
  freeTextures();
  CHECK_AS(textureShadow != nullptr, "textureShadow != NULL");
  source->release(textureShadow);
}

void CubeType::write(WorldFileWriter& writer) const { CubeTypeDescription::of(*this).write(writer); }

// Face 0 stands for the whole set: if it is loaded, the call returns at once, and otherwise the
// checks insist that no other sprite is left over, since overwriting its pointer would lose it.
void CubeType::loadTextures() {
  if (textureFace[0] != nullptr) return;
  for (int i = 0; i < NB_CUBE_FACES; ++i) {
    CHECK_AS(textureFace[i] == nullptr, "textureFace[i] == NULL");
    CHECK_AS(textureFaceShadowed[i] == nullptr, "textureFaceShadowed[i] == NULL");
    // A face named "brick.png" is loaded from "cube_textures/brick.png" and, below, from
    // "cube_shadowed_textures/brick.png", so both folders need a picture of that name.
    textureFace[i] = source->load(FACE_FOLDER + textureNames[i]);
    textureFaceShadowed[i] = source->load(SHADOWED_FACE_FOLDER + textureNames[i]);
  }
}

void CubeType::freeTextures() {
  if (textureFace[0] == nullptr) return;
  std::cout << "Free unused texture for CubeType ..." << std::endl;
  for (int i = 0; i < NB_CUBE_FACES; ++i) {
    CHECK_AS(textureFace[i] != nullptr, "textureFace[i] != NULL");
    CHECK_AS(textureFaceShadowed[i] != nullptr, "textureFaceShadowed[i] != NULL");
    source->release(textureFace[i]);
    source->release(textureFaceShadowed[i]);
    // Null again, so that a later loadTextures passes its checks and loads afresh.
    textureFace[i] = nullptr;
    textureFaceShadowed[i] = nullptr;
  }
  std::cout << " ... free unused texture done" << std::endl;
}

// Changes the type in place: its identity stays the same, and the face set is loaded at the end
// even if it was not before.
void CubeType::modify(const CubeFaceNames& names, bool textureRepeat_, bool textureFullScale_, bool textureFixedOffset_,
                      bool collidable_) {
  source->release(textureShadow);
  textureShadow = nullptr;
  // Must come before loadTextures below, which would otherwise return early and keep the pictures
  // of the old names.
  freeTextures();
  textureNames = names;
  textureRepeat = textureRepeat_;
  textureFullScale = textureFullScale_;
  textureFixedOffset = textureFixedOffset_;
  collidable = collidable_;
  textureShadow = source->load(SHADOW_PICTURE);
  loadTextures();
}

// Call loadTextures first: an unloaded face fails the check.
uint32_t CubeType::faceTextureName(int face, bool shadowed) const {
  CHECK(face >= 0 && face < NB_CUBE_FACES);
  Sprite* sprite = shadowed ? textureFaceShadowed[face] : textureFace[face];
  CHECK(sprite != nullptr);
  return source->textureName(sprite);
}

uint32_t CubeType::shadowTextureName() const { return source->textureName(textureShadow); }
