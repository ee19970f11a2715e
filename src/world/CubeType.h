#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CubeTextureSource;
class Sprite;
class WorldFileReader;
class WorldFileWriter;

// Face order of every per-face array: Top, Bottom, Front, Back, Left, Right.
constexpr int NB_CUBE_FACES = 6;

using CubeFaceNames = std::array<std::string, NB_CUBE_FACES>;

// One kind of cube: six face pictures, three texture-coordinate options and
// whether its zones are solid. Face textures are loaded on first use and
// released when no zone near the camera needs them; the shadow texture stays
// loaded for the type's whole life.
class CubeType {
 public:
  // Smallest record in a world file: six empty names and the four option bytes.
  static constexpr int64_t MIN_RECORD_SIZE = NB_CUBE_FACES * 4 + 4;
  // Where the face pictures are read from (the name follows), and the
  // picture of the shadow every type loads.
  static constexpr const char* FACE_FOLDER = "cube_textures/";
  static constexpr const char* SHADOWED_FACE_FOLDER = "cube_shadowed_textures/";
  static constexpr const char* SHADOW_PICTURE = "black_semi_transparent.png";

  CubeType(const CubeFaceNames& names, bool textureRepeat, bool textureFullScale,
           bool textureFixedOffset, bool collidable, CubeTextureSource& source);
  // Reads one cube type record.
  static std::unique_ptr<CubeType> read(WorldFileReader& reader, CubeTextureSource& source);
  ~CubeType();
  CubeType(const CubeType&) = delete;
  CubeType& operator=(const CubeType&) = delete;

  void write(WorldFileWriter& writer) const;

  void loadTextures();
  void freeTextures();
  void modify(const CubeFaceNames& names, bool textureRepeat, bool textureFullScale,
              bool textureFixedOffset, bool collidable);

  bool areTexturesLoaded() const { return textureFace[0] != nullptr; }
  // Texture name of a face (loaded textures only).
  uint32_t faceTextureName(int face, bool shadowed) const;
  uint32_t shadowTextureName() const;

  // Atomic: the shadow pass's workers look types up side by side.
  std::atomic<bool> usedThisFrame{false};
  bool shownInEditor = false;
  CubeFaceNames textureNames;
  std::array<Sprite*, NB_CUBE_FACES> textureFace{};
  std::array<Sprite*, NB_CUBE_FACES> textureFaceShadowed{};
  bool textureRepeat = false;
  bool textureFullScale = false;
  bool textureFixedOffset = false;
  Sprite* textureShadow = nullptr;
  bool collidable = false;
  // Unique for the process's lifetime: tells this type from one made later
  // at the same index (after a removal or a load).
  const uint64_t identity;

 private:
  CubeTextureSource* source;
};
