/*
 * Builds a glTF model in memory from a loaded world and serialises it as a binary file. The
 * constructor lays down the buffer, sampler, root node and scene that later steps refer to as
 * index 0. addWorld then turns regions into nodes and meshes, creating materials and image entries
 * on first use. addPictures fills those images and sets the alpha modes of the materials using
 * them, so it has to run after addWorld and before glbBytes.
 */
#include "export/GltfWorldExport.h"

#include "core/Fatal.h"
#include "core/RegularFile.h"
#include "core/Support.h"
#include "gl/AlphaTest.h"
#include "gl/VBOSet.h"
#include "image/DecodedPicture.h"
#include "image/ImageLoader.h"
#include "image/PngReader.h"
#include "world/CubeType.h"
#include "world/CubeTypeManager.h"
#include "world/FakeCubeTextureSource.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <sstream>

namespace {

// One cube is 10 world units; glTF counts in metres.
constexpr double METRES_PER_WORLD_UNIT = 0.1;

const char* const NOT_FINITE = "a zone or object position is not finite (glTF holds finite numbers only)";
const char* const UNLIT = "KHR_materials_unlit";
const char* const TEXTURE_TRANSFORM = "KHR_texture_transform";

// Quads keep their four vertices and are drawn as two triangles with the
// winding of the quad (counter-clockwise seen from outside).
const uint32_t QUAD_TRIANGLES[6] = {0, 1, 2, 0, 2, 3};

std::string vectorText(Int3 v) {
  return "(" + std::to_string(v.x()) + ", " + std::to_string(v.y()) + ", " + std::to_string(v.z()) + ")";
}

// The names in extensionsUsed have to be unique, while many materials ask for the same extension.
void addExtensionUsed(tinygltf::Model& model, const std::string& name) {
  if (std::find(model.extensionsUsed.begin(), model.extensionsUsed.end(), name) == model.extensionsUsed.end())
    model.extensionsUsed.push_back(name);
}

// The game uploads a JPEG's rows bottom first and the other formats' top
// first, while glTF puts v = 0 at a picture's first row: a JPEG's texture
// coordinates are turned upside down by the texture's transform.
tinygltf::Value flipV() {
  // Offset 1 with scale -1 gives 1 - v: 0.25 becomes 0.75, and u stays as it is.
  tinygltf::Value::Object transform;
  transform["offset"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(0.0), tinygltf::Value(1.0)});
  transform["scale"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(1.0), tinygltf::Value(-1.0)});
  return tinygltf::Value(std::move(transform));
}

const char* mimeTypeOf(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return "image/png";
    case ImageFormat::Jpeg: return "image/jpeg";
    // A null type makes addPictures refuse the picture.
    default: return nullptr;
  }
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  RegularFile file(path);
  return file.isOpen() && file.readAll(bytes);
}

// The picture as the file holds it: a PNG's own pixels (the game's load
// stretches them to powers of two, which mixes alpha values), a JPEG none.
DecodedPicture pictureAsStored(const std::string& file, ImageFormat format) {
  // Without pixels, alphaUseOf finds nothing transparent and answers OPAQUE, which fits a JPEG.
  if (format != ImageFormat::Png) return DecodedPicture();
  RegularFile stream(file);
  CHECK_MSG(stream.isOpen(), ("cannot open " + file).c_str());
  return read_png_file(stream.stream());
}

}  // namespace

GltfAlphaUse alphaUseOf(const DecodedPicture& picture) {
  if (picture.components != 4) return {"OPAQUE", 0.0};
  // In bytes: the game draws a pixel when its alpha / 255 exceeds the threshold.
  const int hidden = static_cast<int>(std::floor(ALPHA_TEST_THRESHOLD * 255.0f));
  // With a threshold of 0.1, `hidden` is floor(25.5) = 25: alpha 25 counts as hidden and 26 as
  // partial.
  bool partial = false, hiddenPixels = false;
  for (size_t i = 3; i < picture.pixels.size(); i += 4) {
    const int alpha = picture.pixels[i];
    if (alpha == 255) continue;
    if (alpha <= hidden)
      hiddenPixels = true;
    else
      partial = true;
  }
  // One partly transparent pixel decides for BLEND, even when hidden pixels exist too, since a
  // mask would draw it fully opaque.
  if (partial) return {"BLEND", 0.0};
  // The cutoff as written: the threshold to six decimals (0.1, not the
  // float's 0.10000000149).
  if (hiddenPixels) return {"MASK", std::round(static_cast<double>(ALPHA_TEST_THRESHOLD) * 1e6) / 1e6};
  return {"OPAQUE", 0.0};
}

GltfWorldExport::GltfWorldExport(FakeCubeTextureSource& textures_, const CubeTypeManager& types_)
    : textures(textures_), types(types_) {
  model.asset.version = "2.0";
  model.asset.generator = "worldtool export";
  // The one buffer that every view is appended to; addBufferView relies on it being there.
  model.buffers.emplace_back();
  tinygltf::Sampler sampler;
  sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
  sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST;
  sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
  sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
  model.samplers.push_back(sampler);
  // This becomes node 0. addRegion hangs the region nodes under it, so its scale applies to the
  // whole world and vertices can stay in engine units.
  tinygltf::Node root;
  root.name = "world";
  root.scale = {METRES_PER_WORLD_UNIT, METRES_PER_WORLD_UNIT, METRES_PER_WORLD_UNIT};
  model.nodes.push_back(root);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;
}

void GltfWorldExport::addWorld(WorldIndexator& indexator, WorldDisplay& display) {
  const Int3 size = indexator.tableRegionSize;
  for (int x = 0; x < size.x(); ++x)
    for (int y = 0; y < size.y(); ++y)
      for (int z = 0; z < size.z(); ++z) {
        // The lookup takes indices counted from the table's corner, while the exported name needs
        // the world's region index. With an origin of (-2, 0, -2), local (1, 0, 3) is exported as
        // region (-1, 0, 1).
        WorldRegion* region = indexator.findRegion(Int3(x, y, z));
        if (region == nullptr || region->isEmpty()) continue;
        addRegion(*region, indexator.tableRegionOrigin + Int3(x, y, z), display);
      }
}

void GltfWorldExport::addRegion(WorldRegion& region, Int3 index, WorldDisplay& display) {
  // Geometry left from an earlier build goes first, so the groups read below come from this build
  // alone.
  region.dropGeometry();
  const VBOBuildResult built = region.build(display);
  if (built.nbVBO > 0) figures.builtRegions += 1;
  figures.builtVertices += built.nbVertices;

  // The groups in the order the build uploads them, merged by material.
  std::vector<Primitive> primitives;
  // Holds positions in `primitives` instead of pointers, because emplace_back may move the
  // elements.
  std::map<int, size_t> primitiveOfMaterial;
  // Two passes put the drawLast groups behind the others. A group whose material already has a
  // primitive joins that one, so a primitive's place is set by its first group.
  for (bool drawLastPass : {false, true}) {
    for (const auto& [texture, group] : region.vboSet->groups) {
      if (group.drawLast != drawLastPass) continue;
      // A primitive made for an empty group would fail addAccessor's check for items.
      if (group.verticesQuadVect.empty() && group.verticesTriVect.empty()) continue;
      const int material = materialFor(texture);
      auto found = primitiveOfMaterial.find(material);
      if (found == primitiveOfMaterial.end()) {
        found = primitiveOfMaterial.emplace(material, primitives.size()).first;
        primitives.emplace_back();
        primitives.back().material = material;
      }
      appendGroup(primitives[found->second], group);
    }
  }
  // The primitives hold their own copies by now, so the region's geometry can go before the mesh
  // is written.
  region.dropGeometry();

  const std::string name = "region " + vectorText(index);
  tinygltf::Node node;
  node.name = name;
  // Without a mesh, node.mesh keeps its default of -1, which the test further down relies on.
  if (!primitives.empty()) node.mesh = addPrimitiveMesh(name, primitives);
  for (const CustomObject& object : region.objects()) {
    tinygltf::Node objectNode;
    objectNode.name = "object type " + std::to_string(object.id);
    for (int a = 0; a < 3; ++a) CHECK_MSG(std::isfinite(object.position[a]), NOT_FINITE);
    objectNode.translation = {object.position.x(), object.position.y(), object.position.z()};
    // The size before the push is the index the object node is about to get: with 7 nodes present,
    // it becomes node 7. The same order is used for the region node below.
    node.children.push_back(static_cast<int>(model.nodes.size()));
    model.nodes.push_back(objectNode);
    figures.objectNodes += 1;
  }
  // A region with neither geometry nor objects leaves no node behind.
  if (node.mesh < 0 && node.children.empty()) return;
  model.nodes[0].children.push_back(static_cast<int>(model.nodes.size()));
  model.nodes.push_back(node);
}

// Appends one group to a primitive that may already hold others. Quads go in first, then
// triangles, and each part's indices are shifted by the number of positions present before it.
// Positions and texture coordinates have to grow in step, since one index selects both.
void GltfWorldExport::appendGroup(Primitive& primitive, const VBOGroup& group) const {
  CHECK(group.verticesQuadVect.size() == group.texCoordQuadVect.size());
  CHECK(group.verticesTriVect.size() == group.texCoordTriVect.size());
  CHECK(group.verticesQuadVect.size() % 4 == 0);
  const size_t quadBase = primitive.positions.size();
  // With quadBase 8 and q = 4, the quad's corners are 12 to 15 and its indices 12, 13, 14, 12, 14,
  // 15.
  for (size_t q = 0; q < group.verticesQuadVect.size(); q += 4)
    for (uint32_t corner : QUAD_TRIANGLES) primitive.indices.push_back(static_cast<uint32_t>(quadBase + q + corner));
  primitive.positions.insert(primitive.positions.end(), group.verticesQuadVect.begin(), group.verticesQuadVect.end());
  primitive.texCoords.insert(primitive.texCoords.end(), group.texCoordQuadVect.begin(), group.texCoordQuadVect.end());
  // Whole triangles only, as they are drawn.
  const size_t triangleBase = primitive.positions.size();
  const size_t nbTriangleVertices = group.verticesTriVect.size();
  // Seven vertices give six indices. The seventh is still copied below, so the vertex count
  // matches the build's.
  for (size_t k = 0; k < nbTriangleVertices - nbTriangleVertices % 3; ++k)
    primitive.indices.push_back(static_cast<uint32_t>(triangleBase + k));
  primitive.positions.insert(primitive.positions.end(), group.verticesTriVect.begin(), group.verticesTriVect.end());
  primitive.texCoords.insert(primitive.texCoords.end(), group.texCoordTriVect.begin(), group.texCoordTriVect.end());
  // Keeps the 32-bit casts of the indices above from having wrapped unnoticed.
  CHECK_MSG(primitive.positions.size() <= UINT32_MAX, "too many vertices in one region for a glTF primitive");
}

// Writes three accessors per primitive and returns the mesh index for the region's node. The
// primitives keep the order they are given in.
int GltfWorldExport::addPrimitiveMesh(const std::string& name, const std::vector<Primitive>& primitives) {
  tinygltf::Mesh mesh;
  mesh.name = name;
  for (const Primitive& source : primitives) {
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = source.material;
    primitive.attributes["POSITION"] =
        addAccessor(source.positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["TEXCOORD_0"] =
        addAccessor(source.texCoords, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = addAccessor(source.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                    TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    mesh.primitives.push_back(primitive);
    figures.primitives += 1;
    // Counts stored vertices, not indices, so the figure can be compared with builtVertices.
    figures.vertices += static_cast<int64_t>(source.positions.size());
  }
  model.meshes.push_back(mesh);
  figures.meshes += 1;
  return static_cast<int>(model.meshes.size()) - 1;
}

int GltfWorldExport::addBufferView(const void* data, size_t bytes, int target) {
  std::vector<unsigned char>& buffer = model.buffers[0].data;
  // Every view starts on a multiple of 4, as float components need.
  buffer.resize((buffer.size() + 3) / 4 * 4, 0);
  // The offset is taken after the padding and before the insert: a buffer of 10 bytes is padded to
  // 12, and the view starts at 12. The padding belongs to no view.
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  const unsigned char* first = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), first, first + bytes);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size()) - 1;
}

// The caller has to pass component and element types that match the memory layout of T, because
// the items are copied as raw bytes. Returns the index of the new accessor.
template <typename T>
int GltfWorldExport::addAccessor(const std::vector<T>& items, int componentType, int type, int target) {
  // The bounds below start from the first item, and a glTF accessor needs at least one element.
  CHECK(!items.empty());
  tinygltf::Accessor accessor;
  accessor.bufferView = addBufferView(items.data(), items.size() * sizeof(T), target);
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = items.size();
  if (type == TINYGLTF_TYPE_VEC3) {
    // Positions carry their bounds.
    const float* values = reinterpret_cast<const float*>(items.data());
    // glTF requires minimum and maximum for POSITION. The array is read as packed floats, three
    // per item, so component a of item i is at i * 3 + a.
    accessor.minValues.assign(3, 0.0);
    accessor.maxValues.assign(3, 0.0);
    for (size_t a = 0; a < 3; ++a) {
      float low = values[a], high = values[a];
      for (size_t i = 0; i < items.size(); ++i) {
        // Tested before the comparisons, since a NaN compares false with everything and could slip
        // past min and max.
        CHECK_MSG(std::isfinite(values[i * 3 + a]), NOT_FINITE);
        low = std::min(low, values[i * 3 + a]);
        high = std::max(high, values[i * 3 + a]);
      }
      accessor.minValues[a] = low;
      accessor.maxValues[a] = high;
    }
  }
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size()) - 1;
}

// Answers from the map and rescans the cube types only on a miss. The rescan overwrites existing
// entries, so repeating it does no harm.
int32_t GltfWorldExport::cubeTypeOf(uint32_t textureName) {
  auto found = typesByTexture.find(textureName);
  if (found != typesByTexture.end()) return found->second;
  // Types load their pictures while their zones are built: look again.
  for (int i = 0; i < types.getNbCubeType(); ++i) {
    const CubeType& type = types.peekCubeType(i);
    // The shadow texture is entered even for a type whose face pictures are not loaded yet; the
    // faces follow in a later scan.
    typesByTexture[textures.textureName(type.textureShadow)] = i;
    shadowTextures.insert(textures.textureName(type.textureShadow));
    if (!type.areTexturesLoaded()) continue;
    for (int f = 0; f < NB_CUBE_FACES; ++f) {
      typesByTexture[textures.textureName(type.textureFace[f])] = i;
      typesByTexture[textures.textureName(type.textureFaceShadowed[f])] = i;
    }
  }
  found = typesByTexture.find(textureName);
  CHECK_MSG(found != typesByTexture.end(), "a region's texture belongs to no cube type");
  return found->second;
}

// Finds or makes the material for a texture name. Names differ per load, so the key uses the
// picture path instead: faces of one type that share a picture share a material, while two types
// with the same picture get one each.
int GltfWorldExport::materialFor(uint32_t textureName) {
  // Every cube type's shadow triangles share one material (type -1).
  const int32_t type = cubeTypeOf(textureName);
  // Has to come after cubeTypeOf, whose scan fills shadowTextures.
  const bool shadow = shadowTextures.count(textureName) > 0;
  const std::pair<int32_t, std::string> key(shadow ? -1 : type, textures.pathOf(textureName));
  auto found = materialsByKey.find(key);
  if (found != materialsByKey.end()) return found->second;
  tinygltf::Material material;
  material.name = shadow ? "shadow triangles: " + key.second
                         : "cube type " + std::to_string(static_cast<int64_t>(key.first) + 1) + ": " + key.second;
  // Despite its name, imageFor returns a texture index, which is what this field takes.
  material.pbrMetallicRoughness.baseColorTexture.index = imageFor(key.second);
  // glTF's default metallic factor is 1. These values give a plain matt surface in viewers that
  // ignore the unlit extension.
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 1.0;
  if (imageFormatOf(key.second) == ImageFormat::Jpeg) {
    material.pbrMetallicRoughness.baseColorTexture.extensions[TEXTURE_TRANSFORM] = flipV();
    addExtensionUsed(model, TEXTURE_TRANSFORM);
  }
  // Region geometry is drawn with lighting off.
  material.extensions[UNLIT] = tinygltf::Value(tinygltf::Value::Object());
  // The empty object above is the whole setting: the extension has no parameters, and its presence
  // turns lighting off.
  addExtensionUsed(model, UNLIT);
  model.materials.push_back(material);
  figures.materials += 1;
  const int index = static_cast<int>(model.materials.size()) - 1;
  materialsByKey.emplace(key, index);
  return index;
}

// One image and one texture per picture path; the bytes come with addPictures.
int GltfWorldExport::imageFor(const std::string& path) {
  // Images and textures are added in pairs, so both lists have the same length and order.
  auto found = imagesByPath.find(path);
  if (found != imagesByPath.end()) return found->second;
  tinygltf::Image image;
  image.name = path;
  model.images.push_back(image);
  tinygltf::Texture texture;
  texture.source = static_cast<int>(model.images.size()) - 1;
  texture.sampler = 0;
  model.textures.push_back(texture);
  const int index = static_cast<int>(model.textures.size()) - 1;
  imagesByPath.emplace(path, index);
  return index;
}

// Stops at the first picture that fails, leaving earlier ones embedded and the rest without data,
// so the model is only complete when the result is empty.
std::string GltfWorldExport::addPictures(const std::string& gameFolder) {
  for (tinygltf::Image& image : model.images) {
    const std::string& path = image.name;
    const std::string file = gameFolder + "/" + path;
    const ImageFormat format = imageFormatOf(path);
    const char* mimeType = mimeTypeOf(format);
    if (mimeType == nullptr) return "\"" + path + "\" is neither PNG nor JPEG (glTF embeds only those)";
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file, bytes)) return "\"" + path + "\" cannot be read";
    const GltfAlphaUse use = alphaUseOf(pictureAsStored(file, format));
    // The map is sorted by cube type first, so materials sharing this path can lie anywhere in it
    // and the whole map is walked.
    for (const auto& [key, material] : materialsByKey) {
      if (key.second != path) continue;
      tinygltf::Material& m = model.materials[static_cast<size_t>(material)];
      m.alphaMode = use.mode;
      // The cutoff has a meaning in glTF only together with MASK.
      if (use.mode == "MASK") m.alphaCutoff = use.cutoff;
    }
    image.mimeType = mimeType;
    // The file's bytes go in unchanged. Target 0 marks the view as neither vertex nor index data.
    // The call changes only the buffer and the view list, so the loop's reference into
    // model.images stays valid.
    image.bufferView = addBufferView(bytes.data(), bytes.size(), 0);
    figures.pictures += 1;
  }
  return "";
}

// An empty result stands for failure. The limit is half the 32-bit range, 2147483647 bytes, which
// leaves room for the JSON part and headers that share the file's length field.
std::vector<uint8_t> GltfWorldExport::glbBytes() const {
  // A binary file counts its length in 32 bits.
  if (model.buffers[0].data.size() > UINT32_MAX / 2) return {};
  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  // The last two arguments turn indented JSON off and the binary container on.
  if (!writer.WriteGltfSceneToStream(&model, out, false, true)) return {};
  // The string keeps its length separately, so zero bytes in the binary data survive the copy.
  const std::string text = out.str();
  return std::vector<uint8_t>(text.begin(), text.end());
}
