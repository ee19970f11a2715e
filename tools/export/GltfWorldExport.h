#pragma once

#include "core/BasicVector.h"

#include <tiny_gltf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct DecodedPicture;
class CubeTypeManager;
class FakeCubeTextureSource;
class WorldDisplay;
class WorldIndexator;
class WorldRegion;
struct VBOGroup;

// What an export holds, and what the game's build of the same regions made
// (the regions and vertices of its "Loaded N regions (V VBO, X vertices)"
// line; its buffer count is left out: the export names a texture per cube
// type and face, the game one per picture).
struct GltfExportFigures {
  int64_t builtRegions = 0;
  int64_t builtVertices = 0;
  int64_t meshes = 0;
  int64_t primitives = 0;
  int64_t vertices = 0;
  int64_t materials = 0;
  int64_t pictures = 0;
  int64_t objectNodes = 0;
};

// How a viewer is to draw a picture, from its alpha values as the file
// holds them: "OPAQUE" when all are 255; "MASK" with the game's alpha-test
// threshold as the cutoff when the others are at most that threshold (the
// game does not draw those pixels and draws the rest whole); "BLEND"
// otherwise. The cutoff is 0 but for "MASK".
struct GltfAlphaUse {
  std::string mode;
  double cutoff = 0.0;
};
GltfAlphaUse alphaUseOf(const DecodedPicture& picture);

// A loaded world as a binary glTF model. Each region's geometry is built by
// the region as the display builds it (the same faces after hidden-face
// removal, the same texture coordinates, shadow triangles only while
// `shadowsEnabled` is set) and becomes one mesh with one primitive per
// (cube type, picture), the shadow triangles of every cube type sharing
// one primitive per region and one material; quads become two triangles over their four
// vertices, so the vertex count is the game's. Script objects become empty
// nodes under their region's node. The vertices keep the engine's world
// units and axes; the root node scales by 0.1, so one cube is one metre.
class GltfWorldExport {
 public:
  // The world's cube types must have been made with `textures`, naming
  // every load (FakeCubeTextureSource::Naming::PerLoad).
  GltfWorldExport(FakeCubeTextureSource& textures, const CubeTypeManager& types);

  // Every region of the table in table order (a region's geometry is
  // built afresh and dropped again).
  void addWorld(WorldIndexator& indexator, WorldDisplay& display);
  // Embeds the pictures the materials use, read from the game folder as
  // they are on disk. Returns "" or what is wrong with the first picture
  // that cannot be embedded.
  std::string addPictures(const std::string& gameFolder);
  // The file's bytes (empty when the writer failed or the world is too
  // large for one binary file).
  std::vector<uint8_t> glbBytes() const;

  const GltfExportFigures& getFigures() const { return figures; }

 private:
  // The geometry of one primitive before it goes into the buffer.
  struct Primitive {
    int material = -1;
    std::vector<Float3> positions;
    std::vector<Float2> texCoords;
    std::vector<uint32_t> indices;
  };

  void addRegion(WorldRegion& region, Int3 index, WorldDisplay& display);
  void appendGroup(Primitive& primitive, const VBOGroup& group) const;
  int addPrimitiveMesh(const std::string& name, const std::vector<Primitive>& primitives);
  int materialFor(uint32_t textureName);
  int imageFor(const std::string& path);
  int32_t cubeTypeOf(uint32_t textureName);
  int addBufferView(const void* data, size_t bytes, int target);
  template <typename T>
  int addAccessor(const std::vector<T>& items, int componentType, int type, int target);

  FakeCubeTextureSource& textures;
  const CubeTypeManager& types;
  tinygltf::Model model;
  std::map<std::pair<int32_t, std::string>, int> materialsByKey;
  std::map<std::string, int> imagesByPath;
  std::map<uint32_t, int32_t> typesByTexture;
  // The cube types' shadow textures.
  std::set<uint32_t> shadowTextures;
  GltfExportFigures figures;
};
