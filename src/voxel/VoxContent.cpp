/*
 * Turns the bytes of a .vox file into box content: the file is parsed, its scene placed in one
 * cell grid, and the filled cells merged into boxes. Each box becomes a zone that refers to a cube
 * type by index, with one type per distinct colour. Loading from a path only adds the file checks
 * before the same conversion.
 */
#include "voxel/VoxContent.h"

#include "core/RegularFile.h"
#include "voxel/VoxPictures.h"
#include "voxel/VoxScene.h"
#include "voxel/VoxelBoxMerge.h"

#include <map>

namespace {

// Packs all four channels, so colours that differ only in alpha get separate types: r 1, g 2, b 3,
// a 4 gives 0x01020304.
uint32_t colourKey(VoxColour c) {
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

}  // namespace

CubeTypeDescription voxCubeType(VoxColour colour) {
  CubeTypeDescription type;
  type.names = voxCubeFaceNames(colour);
  type.textureRepeat = false;
  type.textureFullScale = true;
  type.textureFixedOffset = true;
  type.collidable = true;
  return type;
}

bool isVoxFileName(const std::string& name) {
  // Without this, size() - 4 would wrap round for a shorter name and substr would throw.
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ending == ".vox";
}

bool voxContentOf(const uint8_t* data, size_t size, VoxContent& out, std::string& error) {
  out = VoxContent();
  VoxFile file;
  if (!VoxFile::read(data, size, file, error)) return false;
  VoxScene scene;
  if (!VoxScene::place(file, scene, error)) return false;
  out.nbVoxels = scene.cells.countFilled();
  out.content.size = scene.size;
  // Palette indices of one colour share a type.
  std::map<uint32_t, int32_t> typeOfColour;
  for (const VoxelBox& box : mergeIntoBoxes(scene.cells)) {
    const VoxColour colour = file.palette[box.value];
    auto found = typeOfColour.find(colourKey(colour));
    if (found == typeOfColour.end()) {
      // The index is taken before the push_backs below, so it is the position both are about to
      // fill; colours and types must grow together.
      found = typeOfColour.emplace(colourKey(colour), static_cast<int32_t>(out.colours.size())).first;
      out.colours.push_back(colour);
      out.content.types.push_back(voxCubeType(colour));
    }
    out.content.zones.push_back(BoxContent::Zone{box.cells, found->second});
  }
  return true;
}

bool loadVoxContentFile(const std::string& path, VoxContent& out, std::string& error) {
  out = VoxContent();
  RegularFile file(path);
  if (file.state() != RegularFile::State::Open) {
    error = file.state() == RegularFile::State::NotRegular ? "is not a regular file" : "cannot be opened";
    return false;
  }
  // Checked before readAll, so an oversized file is never read into memory.
  if (file.size() > VoxContent::MAX_FILE_BYTES) {
    error = "is larger than " + std::to_string(VoxContent::MAX_FILE_BYTES) + " bytes";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!file.readAll(bytes)) {
    error = "cannot be read";
    return false;
  }
  return voxContentOf(bytes.data(), bytes.size(), out, error);
}
