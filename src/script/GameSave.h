#pragma once

#include "core/BasicVector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The player record of a game save: 24 bytes, then the global variables.
struct PlayerRecord {
  Float3 position;
  float angleY = 0.f;
  float angleX = 0.f;
  int32_t mvtType = 0;
};

// What a save file yields. Fields that could not be read, or are not finite
// or in range, are absent and keep their current values when applied.
struct DecodedGameSave {
  bool hasPosition[3] = {false, false, false};
  Float3 position;
  bool hasAngleY = false;
  float angleY = 0.f;
  bool hasAngleX = false;
  float angleX = 0.f;
  bool hasMvtType = false;
  int32_t mvtType = 0;
  std::map<std::string, int32_t> globalVars;
};

std::vector<uint8_t> encodeGameSave(const PlayerRecord& player, const std::map<std::string, int32_t>& globalVars);
// Reads never past the end, and a count or length larger than what is left
// stops the table.
DecodedGameSave decodeGameSave(const std::vector<uint8_t>& bytes);

// A name a script may save to or load from: relative, inside the game folder.
bool isSafeGameFileName(const std::string& name);
// The same name on disk: the folders on the way and the file itself, links
// followed, lie inside the current folder (the game folder). Parts that do
// not exist yet are not judged.
bool resolvesInsideGameFolder(const std::string& name);

// The frame's load and save requests.
void loadGameFile(const std::string& name);
void saveGameFile(const std::string& name);
