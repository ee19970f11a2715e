#pragma once

#include "core/BasicVector.h"

#include <string>

// `worldtool paste WORLD SOURCE X Y Z`, run in a game folder: the content
// of SOURCE, a world file (a prefab: the box of its zones) or a voxel
// model (".vox": the box of its placed models), placed with its box's
// minimum corner at cell `corner`, replacing what lies inside that box;
// cube types matched by what they are (reused when the world has them,
// appended otherwise); a voxel model's colour pictures written into the
// game folder when missing. WORLD is rewritten atomically and one summary
// line printed. Returns the exit status: 0, or 1 with WORLD unchanged and
// a message saying what is wrong.
int pasteIntoWorld(const std::string& worldFile, const std::string& source, Int3 corner, const std::string& gameFolder);
