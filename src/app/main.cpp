#include "app/GameApp.h"
#include "gl/GLManager.h"

#include <cstdio>

int main(int argc, char** argv) {
  // The log must survive a fatal end or a kill: one flush per line.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* programPath = argc > 0 ? argv[0] : "cubeworld";
  GLManager::multisampleRequested = !wantsNoMultisample(argc, argv);
  {
    GameApp app(programPath, wantsFullscreen(argc, argv));
    while (app.running()) app.runFrame();
  }
  return 0;
}
