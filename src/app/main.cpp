#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "gl/GLManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Changes into the game folder; false after one line on standard error
// when it cannot be played there.
bool enterGameFolder(const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::cerr << "cubeworld: no game folder '" << folder << "'" << std::endl;
    return false;
  }
  if (chdir(folder.c_str()) != 0) {
    std::cerr << "cubeworld: cannot enter the game folder '" << folder << "': " << std::strerror(errno) << std::endl;
    return false;
  }
  // Something that is not a regular file gets the world loader's refusal.
  if (stat("world.dat", &info) != 0) {
    std::cerr << "cubeworld: the game folder '" << folder << "' holds no world.dat" << std::endl;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The log must survive a fatal end or a kill: one flush per line.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* programPath = argc > 0 ? argv[0] : "cubeworld";
  const CommandLine commandLine = CommandLine::parse(argc, argv);
  if (commandLine.outcome == CommandLine::Outcome::ShowHelp) {
    std::cout << CommandLine::usage();
    return 0;
  }
  if (commandLine.outcome == CommandLine::Outcome::Refuse) {
    std::cerr << "cubeworld: " << commandLine.error << "\n" << CommandLine::usage();
    return CommandLine::REFUSED_STATUS;
  }
  if (!commandLine.gameFolder.empty() && !enterGameFolder(commandLine.gameFolder)) return 1;
  GLManager::multisampleRequested = !commandLine.noMultisample;
  {
    GameApp app(programPath, commandLine);
    while (app.running()) app.runFrame();
  }
  return 0;
}
