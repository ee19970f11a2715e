// The game save reader: any bytes decode without reading past the end, and
// what they decode to survives a save and a load unchanged. The same bytes
// as a file name a script asks to save to or load from: a name accepted as
// safe stays inside the game folder.

#include "FuzzSupport.h"

#include "script/GameSave.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void checkRoundTrip(const DecodedGameSave& decoded) {
  PlayerRecord record;
  for (int i = 0; i < 3; ++i)
    if (decoded.hasPosition[i]) record.position[i] = decoded.position[i];
  if (decoded.hasAngleY) record.angleY = decoded.angleY;
  if (decoded.hasAngleX) record.angleX = decoded.angleX;
  if (decoded.hasMvtType) record.mvtType = decoded.mvtType;
  const DecodedGameSave again = decodeGameSave(encodeGameSave(record, decoded.globalVars));
  for (int i = 0; i < 3; ++i)
    FUZZ_EXPECT(again.hasPosition[i] && again.position[i] == record.position[i]);
  FUZZ_EXPECT(again.hasAngleY && again.angleY == record.angleY);
  FUZZ_EXPECT(again.hasAngleX && again.angleX == record.angleX);
  FUZZ_EXPECT(again.hasMvtType && again.mvtType == record.mvtType);
  FUZZ_EXPECT(again.globalVars == decoded.globalVars);
}

void checkDecoded(const DecodedGameSave& decoded) {
  for (int i = 0; i < 3; ++i) FUZZ_EXPECT(!decoded.hasPosition[i] || std::isfinite(decoded.position[i]));
  FUZZ_EXPECT(!decoded.hasAngleY || std::isfinite(decoded.angleY));
  FUZZ_EXPECT(!decoded.hasAngleX || std::isfinite(decoded.angleX));
  for (const auto& entry : decoded.globalVars) FUZZ_EXPECT(entry.first.find('\0') == std::string::npos);
}

std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

// The file system sees the name up to its first zero byte.
void checkFileName(const std::string& name) {
  if (!isSafeGameFileName(name)) return;
  const std::filesystem::path opened = std::filesystem::path(name.substr(0, name.find('\0'))).lexically_normal();
  if (opened.is_absolute() || (!opened.empty() && *opened.begin() == ".."))
    fuzzFinding("a game file name leaving the game folder is accepted: " + printable(name));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzFatalHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the file's bytes: a block of its own, so reading past it is seen.
  const std::vector<uint8_t> bytes(data, data + size);
  completesWithoutFatalReport([&] {
    const DecodedGameSave decoded = decodeGameSave(bytes);
    checkDecoded(decoded);
    checkRoundTrip(decoded);
  });
  checkFileName(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
