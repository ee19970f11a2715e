#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The script switches, in any position (stand-in until the command line
// has its own parser).
ScriptRunOptions scriptRunOptions(int argc, char** argv) {
  ScriptRunOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--watch") == 0) options.watch = true;
    if (i + 1 < argc && std::strcmp(argv[i], "--script-time-limit") == 0)
      options.limits.timeLimitSeconds = std::atof(argv[i + 1]);
    if (i + 1 < argc && std::strcmp(argv[i], "--script-memory-limit") == 0)
      options.limits.memoryLimitBytes = static_cast<size_t>(std::atof(argv[i + 1]) * 1048576.0);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // The log must survive a fatal end or a kill: one flush per line.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* programPath = argc > 0 ? argv[0] : "cubeworld";
  {
    GameApp app(programPath, wantsFullscreen(argc, argv), scriptRunOptions(argc, argv));
    while (app.running()) app.runFrame();
  }
  return 0;
}
