/*
 * Gives each voxel colour its picture name and pixels, and writes the missing pictures into the
 * lit and shadowed folders. The face names of a cube type and the files on disk both come from
 * voxPictureName, so a change there moves both together, but pictures already written keep their
 * old names.
 */
#include "voxel/VoxPictures.h"

#include "core/Support.h"
#include "image/PngWriter.h"
#include "world/ShadowedFace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// Writes two digits for every value, 10 as "0a", so that names of different colours cannot run
// together.
void appendHex(std::string& text, uint8_t v) {
  const char* digits = "0123456789abcdef";
  text += digits[v >> 4];
  text += digits[v & 15];
}

// A channel darkened as the demo's pictures are: in 0..1, scaled, rounded.
uint8_t darkened(uint8_t v, float factor) {
  // The limits keep the result within 0 to 255 before it is narrowed to a byte.
  const float scaled = std::min(1.0f, std::max(0.0f, static_cast<float>(v) / 255.0f * factor));
  return static_cast<uint8_t>(std::lround(scaled * 255.0f));
}

bool ensureFolder(const std::string& path, std::string& problem) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    problem = "\"" + path + "\" is not a folder";
    return false;
  }
  // Makes only the last folder of the path, so the game folder must already exist.
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  problem = "cannot create the folder \"" + path + "\": " + std::strerror(errno);
  return false;
}

}  // namespace

std::string voxPictureName(VoxColour colour) {
  std::string name = "vox_";
  appendHex(name, colour.r);
  appendHex(name, colour.g);
  appendHex(name, colour.b);
  if (colour.a != 255) appendHex(name, colour.a);
  return name + ".png";
}

VoxColour shadowedVoxColour(VoxColour colour) {
  return VoxColour{darkened(colour.r, SHADOWED_FACE_FACTORS[0]), darkened(colour.g, SHADOWED_FACE_FACTORS[1]),
                   darkened(colour.b, SHADOWED_FACE_FACTORS[2]), colour.a};
}

DecodedPicture voxPicture(VoxColour colour) {
  DecodedPicture picture;
  picture.width = VOX_PICTURE_SIDE;
  picture.height = VOX_PICTURE_SIDE;
  // Follows the same test as the name: three components exactly when the name has no alpha digits.
  picture.components = colour.a == 255 ? 3 : 4;
  const uint8_t pixel[4] = {colour.r, colour.g, colour.b, colour.a};
  for (int i = 0; i < VOX_PICTURE_SIDE * VOX_PICTURE_SIDE; ++i)
    picture.pixels.insert(picture.pixels.end(), pixel, pixel + picture.components);
  return picture;
}

CubeFaceNames voxCubeFaceNames(VoxColour colour) {
  CubeFaceNames names;
  names.fill(voxPictureName(colour));
  return names;
}

std::string writeMissingVoxPictures(const std::string& gameFolder, const std::vector<VoxColour>& colours,
                                    int& nbWritten) {
  nbWritten = 0;
  std::string problem;
  const char* const folders[2] = {CubeType::FACE_FOLDER, CubeType::SHADOWED_FACE_FOLDER};
  for (int shadowed = 0; shadowed < 2; ++shadowed) {
    const std::string path = gameFolder + "/" + folders[shadowed];
    // The file name is appended to the path without a separator, so the folder constants must end
    // in a slash, which is cut off here.
    if (!ensureFolder(path.substr(0, path.size() - 1), problem)) return problem;
    for (const VoxColour& colour : colours) {
      const std::string file = path + voxPictureName(colour);
      // Also skips a colour listed twice, once its file is written.
      if (fileExists(file)) continue;
      if (!writePngFile(file, voxPicture(shadowed ? shadowedVoxColour(colour) : colour)))
        return "cannot write \"" + file + "\" (the reason is on standard error)";
      nbWritten += 1;
    }
  }
  return "";
}
