// Synthesises the demo game's sound effects as 16-bit mono 22050 Hz WAV
// files. Usage: make_sounds OUTPUT_DIR
// Every sound is a pure function of this program, so runs are repeatable.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Fatal.h"
#include "sounds/Effects.h"
#include "sounds/WavFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 1;
  }
  for (const sounds::NamedSound& item : sounds::makeDemoSounds()) {
    const std::filesystem::path path = std::filesystem::path(argv[1]) / item.name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    CHECK_MSG(!error, ("cannot create the folder of " + path.string()).c_str());
    sounds::writeWav(path.string(), item.sound);
    std::printf("wrote %s (%.3f s)\n", item.name.c_str(), item.sound.seconds());
  }
  return 0;
}
