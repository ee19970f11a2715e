// Reads a binary glTF file back with the glTF library and prints what it
// holds, one tab-separated record a line, for the export test:
//
//   gltf_summary FILE.glb
//
//   totals  MESHES  PRIMITIVES  VERTICES  TRIANGLES  MATERIALS  IMAGES  NODES
//   mesh    NAME    PRIMITIVES  VERTICES
//   node    NAME    MESH (-1: none)  CHILDREN  X Y Z (translation)  SCALE
//   material NAME   ALPHA MODE  IMAGE NAME  EXTENSIONS (comma-separated)
//   image   NAME    MIME TYPE   BYTES
//
// Pictures are not decoded: their bytes are kept as stored. Status 1 when
// the library refuses the file or a primitive is inconsistent.

#include <tiny_gltf.h>

#include <cstdint>
#include <iostream>
#include <string>

namespace {

bool keepPictureBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
  image->image.assign(bytes, bytes + size);
  return true;
}

int64_t countOf(const tinygltf::Model& model, int accessor) {
  if (accessor < 0 || static_cast<size_t>(accessor) >= model.accessors.size()) return -1;
  return static_cast<int64_t>(model.accessors[static_cast<size_t>(accessor)].count);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gltf_summary FILE.glb\n";
    return 2;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(keepPictureBytes, nullptr);
  tinygltf::Model model;
  std::string error, warning;
  if (!loader.LoadBinaryFromFile(&model, &error, &warning, argv[1])) {
    std::cerr << argv[1] << ": the glTF library refuses the file: " << error << "\n";
    return 1;
  }
  if (!warning.empty()) std::cerr << argv[1] << ": warning: " << warning << "\n";

  int64_t primitives = 0, vertices = 0, triangles = 0;
  bool consistent = true;
  for (const tinygltf::Mesh& mesh : model.meshes) {
    int64_t meshVertices = 0;
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      const auto position = primitive.attributes.find("POSITION");
      const auto texCoord = primitive.attributes.find("TEXCOORD_0");
      const int64_t count = position == primitive.attributes.end() ? -1 : countOf(model, position->second);
      const int64_t indices = countOf(model, primitive.indices);
      if (count < 0 || texCoord == primitive.attributes.end() || countOf(model, texCoord->second) != count ||
          indices < 0 || indices % 3 != 0 || primitive.mode != TINYGLTF_MODE_TRIANGLES) {
        std::cerr << argv[1] << ": mesh \"" << mesh.name << "\" has an inconsistent primitive\n";
        consistent = false;
        continue;
      }
      meshVertices += count;
      triangles += indices / 3;
      primitives += 1;
    }
    vertices += meshVertices;
    std::cout << "mesh\t" << mesh.name << "\t" << mesh.primitives.size() << "\t" << meshVertices << "\n";
  }
  for (const tinygltf::Node& node : model.nodes) {
    std::cout << "node\t" << node.name << "\t" << node.mesh << "\t" << node.children.size() << "\t";
    for (size_t a = 0; a < 3; ++a)
      std::cout << (a ? " " : "") << (node.translation.size() == 3 ? node.translation[a] : 0.0);
    std::cout << "\t" << (node.scale.size() == 3 ? node.scale[0] : 1.0) << "\n";
  }
  for (const tinygltf::Material& material : model.materials) {
    const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
    std::string image = "-";
    if (texture >= 0 && static_cast<size_t>(texture) < model.textures.size()) {
      const int source = model.textures[static_cast<size_t>(texture)].source;
      if (source >= 0 && static_cast<size_t>(source) < model.images.size())
        image = model.images[static_cast<size_t>(source)].name;
    }
    std::string extensions;
    for (const auto& entry : material.extensions) extensions += (extensions.empty() ? "" : ",") + entry.first;
    for (const auto& entry : material.pbrMetallicRoughness.baseColorTexture.extensions)
      extensions += (extensions.empty() ? "" : ",") + entry.first;
    std::cout << "material\t" << material.name << "\t" << material.alphaMode << "\t" << image << "\t"
              << (extensions.empty() ? "-" : extensions) << "\n";
  }
  for (const tinygltf::Image& image : model.images)
    std::cout << "image\t" << image.name << "\t" << image.mimeType << "\t" << image.image.size() << "\n";
  std::cout << "totals\t" << model.meshes.size() << "\t" << primitives << "\t" << vertices << "\t" << triangles << "\t"
            << model.materials.size() << "\t" << model.images.size() << "\t" << model.nodes.size() << "\n";
  return consistent ? 0 : 1;
}
