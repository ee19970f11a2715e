#pragma once

#include "image/DecodedPicture.h"
#include "voxel/VoxFile.h"
#include "world/CubeType.h"

#include <string>
#include <vector>

// The cube pictures of voxel colours: one solid-colour picture per colour,
// the same on all six faces, named "vox_rrggbb.png" (lower-case hex digits)
// for an opaque colour and "vox_rrggbbaa.png" for one with an alpha below
// 255, so two alphas of one colour never share a file. The shadowed one in
// "cube_shadowed_textures/" is darker by the factors of the demo's own
// shadowed pictures, with the same alpha.

// Side of the pictures in pixels.
constexpr int VOX_PICTURE_SIDE = 8;

std::string voxPictureName(VoxColour colour);
// The colour of the face in shadow.
VoxColour shadowedVoxColour(VoxColour colour);
// The picture of the colour: RGB when opaque, RGBA otherwise.
DecodedPicture voxPicture(VoxColour colour);

// The face names of the cube type of a colour.
CubeFaceNames voxCubeFaceNames(VoxColour colour);

// Writes, under the game folder, the lit and the shadowed picture of every
// colour whose file is missing (creating the two picture folders when
// needed); a file that exists is kept as it is. Returns "" or what could
// not be written; `nbWritten` counts the files written.
std::string writeMissingVoxPictures(const std::string& gameFolder, const std::vector<VoxColour>& colours,
                                    int& nbWritten);
