/*
 * Keeps a cube type's options and pictures, and moves them between memory, world file and texture
 * source. The constructor loads the shadow picture and the destructor releases it, while the face
 * pictures are loaded and freed as one set, so the first face pointer alone tells whether the set
 * is present. Reading and writing share one record order: six names, each after its length, then
 * four option bytes. Face texture names can be asked for only once loadTextures has run.
 */
#include "world/CubeType.h"

#include "core/Fatal.h"
#include "world/CubeTextureSource.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

#include <iostream>
#include <vector>

namespace {

std::string readName(WorldFileReader& reader) {
  int32_t length = reader.readCount(1, "a cube type name length is negative or beyond the file end");
  // The extra byte holds the terminator, so a length of 0 still gives a valid buffer and an empty
  // name.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  reader.readBytes(buffer.data(), static_cast<size_t>(length));
  buffer[static_cast<size_t>(length)] = '\0';
  // The name ends at its first zero byte, as a terminated buffer does.
  return std::string(buffer.data());
}

// Counts from 1, so 0 is never handed out. The counter is a plain integer, which requires types to
// be created by one thread at a time.
uint64_t nextIdentity() {
  static uint64_t counter = 0;
  return ++counter;
}

}  // namespace

CubeType::CubeType(const CubeFaceNames& names, bool textureRepeat_, bool textureFullScale_,
                   bool textureFixedOffset_, bool collidable_, CubeTextureSource& source_)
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
  CubeFaceNames names;
  for (std::string& name : names) name = readName(reader);
  bool options[4];
  // The bytes come as repeat, full scale, fixed offset, collidable; any nonzero value counts as
  // true.
  for (bool& option : options) option = reader.readByte() != 0;
  return std::make_unique<CubeType>(names, options[0], options[1], options[2], options[3], source);
}

CubeType::~CubeType() {
  freeTextures();
  CHECK_AS(textureShadow != nullptr, "textureShadow != NULL");
  source->release(textureShadow);
}

void CubeType::write(WorldFileWriter& writer) const {
  for (const std::string& name : textureNames) {
    // The length excludes a terminator: "a.png" is written as 5 followed by five bytes.
    writer.writeInt32(static_cast<int32_t>(name.size()));
    writer.writeBytes(name.data(), name.size());
  }
  writer.writeByte(textureRepeat ? 1 : 0);
  writer.writeByte(textureFullScale ? 1 : 0);
  writer.writeByte(textureFixedOffset ? 1 : 0);
  writer.writeByte(collidable ? 1 : 0);
}

void CubeType::loadTextures() {
  if (textureFace[0] != nullptr) return;
  for (int i = 0; i < NB_CUBE_FACES; ++i) {
    CHECK_AS(textureFace[i] == nullptr, "textureFace[i] == NULL");
    CHECK_AS(textureFaceShadowed[i] == nullptr, "textureFaceShadowed[i] == NULL");
    textureFace[i] = source->load(FACE_FOLDER + textureNames[i]);
    textureFaceShadowed[i] = source->load(SHADOWED_FACE_FOLDER + textureNames[i]);
  }
}

// Clearing the pointers lets a later loadTextures load the set again, and makes a second call here
// return at once.
void CubeType::freeTextures() {
  if (textureFace[0] == nullptr) return;
  std::cout << "Free unused texture for CubeType ..." << std::endl;
  for (int i = 0; i < NB_CUBE_FACES; ++i) {
    CHECK_AS(textureFace[i] != nullptr, "textureFace[i] != NULL");
    CHECK_AS(textureFaceShadowed[i] != nullptr, "textureFaceShadowed[i] != NULL");
    source->release(textureFace[i]);
    source->release(textureFaceShadowed[i]);
    textureFace[i] = nullptr;
    textureFaceShadowed[i] = nullptr;
  }
  std::cout << " ... free unused texture done" << std::endl;
}

// Ends with the face pictures loaded even if they were not before. The identity stays the same, so
// it does not reveal that the type's content changed.
void CubeType::modify(const CubeFaceNames& names, bool textureRepeat_, bool textureFullScale_,
                      bool textureFixedOffset_, bool collidable_) {
  source->release(textureShadow);
  textureShadow = nullptr;
  freeTextures();
  textureNames = names;
  textureRepeat = textureRepeat_;
  textureFullScale = textureFullScale_;
  textureFixedOffset = textureFixedOffset_;
  collidable = collidable_;
  textureShadow = source->load(SHADOW_PICTURE);
  loadTextures();
}

uint32_t CubeType::faceTextureName(int face, bool shadowed) const {
  CHECK(face >= 0 && face < NB_CUBE_FACES);
  Sprite* sprite = shadowed ? textureFaceShadowed[face] : textureFace[face];
  CHECK(sprite != nullptr);
  return source->textureName(sprite);
}

uint32_t CubeType::shadowTextureName() const { return source->textureName(textureShadow); }
