// Undo through a whole session, as a builder does it in the editor: the
// menu's 32 x 32 heightmap landscape, F2 + h (the shadows of every region),
// then Ctrl+Z twice. Prints, after each step, the bytes the undo history
// holds in memory and in its file, the time of each step, the process's
// peak memory and the machine's load. Not a test.

#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/FakeCubeTextureSource.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int UNDO = 26;

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string line;
  std::getline(file, line);
  return line;
}

double megabytes(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int64_t zoneCount(IndexedWorld& world) {
  int64_t n = 0;
  for (const auto& region : world.getWorldIndexator().regions())
    if (region != nullptr) n += static_cast<int64_t>(region->zones().size());
  return n;
}

// Runs the entry of the main menu's submenu whose text starts with `text`.
bool runEntry(Editor3D& editor, int mainEntry, const std::string& text) {
  editor.runMenuEntry(editor.openMainMenu(), mainEntry, 0);
  EditorMenu& submenu = *editor.openMenus.back();
  for (size_t i = 0; i < submenu.entries.size(); ++i)
    if (submenu.entries[i].compare(0, text.size(), text) == 0) {
      editor.runMenuEntry(submenu, static_cast<int>(i), 0);
      editor.openMenus.clear();
      return true;
    }
  editor.openMenus.clear();
  return false;
}

}  // namespace

int main() {
  std::ostream report(std::cout.rdbuf());
  std::ostringstream log;
  std::cout.rdbuf(log.rdbuf());
  if (chdir(CUBEWORLD_DEMO_DIR) != 0) return 1;
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  auto world = std::make_unique<IndexedWorld>(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
  world->addCubeType({"a.png", "a.png", "a.png", "a.png", "a.png", "a.png"}, true, true, true, true);
  world->addCubeType({"b.png", "b.png", "b.png", "b.png", "b.png", "b.png"}, true, true, true, true);
  auto editor = std::make_unique<Editor3D>(nullptr, world.get());
  report << std::fixed << std::setprecision(1);
  report << "load average before (/proc/loadavg): " << loadAverage() << "\n";
  const auto step = [&](const std::string& what, auto run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report << what << ": " << std::setprecision(3) << seconds << std::setprecision(1) << " s; " << zoneCount(*world)
           << " zones; history " << megabytes(editor->history.heldBytes()) << " MB in memory, "
           << megabytes(editor->history.fileBytes()) << " MB in its file (" << editor->history.nbStepsOnDisk() << " of "
           << editor->history.nbUndoSteps() + editor->history.nbRedoSteps() << " steps there); peak resident "
           << peakResidentMegabytes() << " MB\n"
           << std::flush;
  };
  editor->windowSize = Int2(800, 600);
  // "Generate landscapes" is the main menu's fourth entry.
  step("32 x 32 landscape (menu)", [&] {
    if (!runEntry(*editor, 3, "Generate 32x32 regions")) report << "no landscape entry\n";
  });
  EditorHeldKeys f2;
  f2.f2 = true;
  step("F2 + h (shadows of all regions)", [&] { editor->handleKey('h', 0, f2); });
  step("Ctrl+Z (the shadows)", [&] { editor->handleKey(UNDO, 0, EditorHeldKeys()); });
  step("Ctrl+Z (the landscape)", [&] { editor->handleKey(UNDO, 0, EditorHeldKeys()); });
  report << "history file: " << editor->history.historyFile().path() << "\n";
  report << "load average after (/proc/loadavg): " << loadAverage() << "\n";
  editor.reset();
  world.reset();
  setCubeTextureSource(nullptr);
  std::cout.rdbuf(report.rdbuf());
  return 0;
}
