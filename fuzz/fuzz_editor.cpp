// The world editor on a small seeded world without a window: the input is
// a sequence of editor commands (keys with held modifiers, menu entries by
// title and index, cursor moves, dialog answers, prompt answers (prefabs
// saved and loaded among them), undo, redo, saving and loading the world
// file, and changes a game script makes meanwhile).
// After every sequence: undoing everything gives the regions of the world
// as they were when the history began, redoing everything the regions of
// the end; saving, loading and saving again gives the same bytes; no object
// or zone exists twice. A fatal report while editing is a finding too: no
// editing command may end the game.

#include "FuzzSupport.h"

#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "generation/Editor3DWorldGeneration.h"
#include "input/KeyboardManager.h"
#include "world/CubeTextureSource.h"
#include "world/CubeTypeManager.h"
#include "world/CustomObjectTypeManager.h"
#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/StdRand.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "world/ZoneCreation.h"

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int NB_OBJECT_TYPES = 3;
// The cursor stays near the seeded world: the table stays small.
constexpr int CURSOR_REACH = 80;
// Costly commands are bounded per input, so one input stays well within the
// fuzzer's time limit under the sanitizers.
constexpr int MAX_GENERATIONS = 3;
constexpr int MAX_SHADOW_PASSES = 1;
// The shadow passes cost far more than linear time in the zones (every zone
// against its occluders): they run only on a world this small.
constexpr size_t MAX_SHADOWED_ZONES = 300;
constexpr size_t MAX_COMMANDS = 96;

// The keys the fuzzer presses: the key map's, the dialog's and the
// prompt's.
const unsigned char KEYS[] = {
    KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_PAGE_UP, KEY_PAGE_DOWN, ' ', 'd', 127, 'g', 'h',
    'i',      'l',       's',    'm',      'q',         'r',           'x', 't', 'a', 'z', 26,
    25,       27,        13,     'y',      'n',         'p',           3,   24,  22,  18,  20,
    6,        7,         16,     15,
};
// Answers to the prompt line: cube type numbers (Ctrl+R), prefab names
// (Ctrl+P, Ctrl+O), names that leave the folder or name no file.
const char* const PROMPT_ANSWERS[] = {"1", "2", "3", "0", "", "hut", "hut.dat", "../hut", "none.vox", "hut.vox"};
// Picture names the dialog can be answered with: pictures that load, a cut
// one, a corrupt one, missing ones, and names that leave the folder.
const char* const NAMES[] = {"a.png", "b.png",        "cut.png", "corrupt.png", "missing.png",
                             "",      "../world.dat", "out.png", "/a.png"};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data(data), size(size) {}
  bool done() const { return at >= size; }
  uint8_t next() { return at < size ? data[at++] : 0; }

 private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

std::vector<uint8_t> regionBytes(IndexedWorld& world) {
  WorldFileWriter writer;
  world.getWorldIndexator().saveRegions(writer);
  return writer.bytes();
}

std::vector<uint8_t> fileBytes(IndexedWorld& world) {
  WorldFileWriter writer;
  world.writeWorld(writer);
  return writer.bytes();
}

void checkNothingTwice(WorldIndexator& indexator) {
  std::unordered_set<uint64_t> zones, objects;
  for (const auto& region : indexator.regions()) {
    if (region == nullptr) continue;
    for (const CubeZone& zone : region->zones())
      if (!zones.insert(zone.identity).second) fuzzFinding("a zone exists twice");
    for (const CustomObject& object : region->objects())
      if (!objects.insert(object.serial).second) fuzzFinding("an object exists twice");
  }
}

// Two types, a floor across four regions, a wall, objects.
void seedWorld(IndexedWorld& world) {
  for (const char* name : {"a.png", "b.png"}) {
    CubeFaceNames names;
    names.fill(name);
    world.addCubeType(names, true, false, true, true);
  }
  createZones(world, Int3(-8, -1, -8), Int3(8, 0, 8), 0);
  createZones(world, Int3(2, 0, -3), Int3(3, 4, 3), 1);
  world.addCustomObject(Float3(15.f, 5.f, 15.f), 1);
  world.addCustomObject(Float3(-25.f, 5.f, 35.f), 2);
}

class EditSession {
 public:
  // `historyMemory`: the undo history's memory budget, its file in `folder`.
  EditSession(IndexedWorld& world_, size_t historyMemory, const std::string& folder)
      : world(world_), editor(nullptr, &world_) {
    editor.windowSize = Int2(800, 600);
    editor.history.setLimits({historyMemory, folder, -1});
    startBytes = regionBytes(world);
  }

  void run(Input& input) {
    for (size_t n = 0; n < MAX_COMMANDS && !input.done(); ++n) command(input);
    if (editor.dialog.isOpen() || editor.prompt.isOpen()) press(27, EditorHeldKeys());
  }

  // Undo everything, redo everything, save, load and save.
  void check() {
    checkNothingTwice(world.getWorldIndexator());
    const std::vector<uint8_t> endBytes = regionBytes(world);
    WorldIndexator& indexator = world.getWorldIndexator();
    std::string label;
    size_t undone = 0;
    while (editor.history.undo(indexator, label)) {
      ++undone;
      checkNothingTwice(indexator);
    }
    if (!scriptChanged && regionBytes(world) != startBytes)
      fuzzFinding("undoing every step does not give the regions of the start");
    for (size_t i = 0; i < undone; ++i)
      if (!editor.history.redo(indexator, label)) fuzzFinding("a step undone cannot be redone");
    checkNothingTwice(indexator);
    if (!scriptChanged && regionBytes(world) != endBytes)
      fuzzFinding("redoing every step does not give the regions of the end");

    const std::vector<uint8_t> saved = fileBytes(world);
    WorldFileReader reader(saved.data(), saved.size());
    if (!completesWithoutFatalReport([&] { world.readWorld(reader); })) fuzzFinding("a saved world does not load");
    if (fileBytes(world) != saved) fuzzFinding("saving the world loaded from a save gives other bytes");
  }

 private:
  void command(Input& input) {
    switch (input.next() % 9) {
      case 0:
      case 1: {
        const unsigned char key = KEYS[input.next() % sizeof KEYS];
        pressKey(key, heldKeys(input.next()));
        break;
      }
      case 2: chooseMenuEntry(input); break;
      case 3: moveCursor(input.next()); break;
      case 4:
        if (editor.prompt.isOpen())
          answerPrompt(PROMPT_ANSWERS[input.next() % (sizeof PROMPT_ANSWERS / sizeof PROMPT_ANSWERS[0])]);
        else
          answerName(NAMES[input.next() % (sizeof NAMES / sizeof NAMES[0])]);
        break;
      case 5: press(input.next() % 2 == 0 ? 26 : 25, EditorHeldKeys()); break;
      case 6: closeMenu(input.next()); break;
      case 7: scriptChange(input.next()); break;
      case 8: runDialog(input); break;
    }
  }

  static EditorHeldKeys heldKeys(uint8_t bits) {
    EditorHeldKeys held;
    held.f2 = (bits & 1) != 0;
    held.f3 = (bits & 2) != 0;
    held.t = (bits & 4) != 0;
    // At most one digit: '1' to '4' pick the hillside variants.
    if ((bits & 8) != 0) held.digit[(bits >> 4) & 3] = true;
    return held;
  }

  // Keys whose cost grows with the world are bounded in number.
  void pressKey(unsigned char key, const EditorHeldKeys& held) {
    if (!editor.dialog.isOpen()) {
      if (key == 'g' && ++generations > MAX_GENERATIONS) return;
      if (key == 'h' && (!shadowsAffordable() || (held.f2 && ++shadowPasses > MAX_SHADOW_PASSES))) return;
    }
    press(key, held);
  }

  bool shadowsAffordable() const {
    size_t zones = 0;
    for (const auto& region : world.getWorldIndexator().regions())
      if (region != nullptr) zones += region->zones().size();
    return zones <= MAX_SHADOWED_ZONES;
  }

  void press(unsigned char key, const EditorHeldKeys& held) {
    guard([&] { editor.handleKey(key, NB_OBJECT_TYPES, held); });
    keepCursorNear();
  }

  // The name as typed into the input line (the session has no font, whose
  // glyphs decide which keys the line takes), then Enter.
  void answerName(const char* name) {
    if (!editor.dialog.isOpen()) return;
    editor.dialog.text = name;
    editor.dialog.cursor = static_cast<int>(editor.dialog.text.size());
    press(13, EditorHeldKeys());
  }

  // The prompt's answer as typed, then Enter.
  void answerPrompt(const char* answer) {
    editor.prompt.answer = answer;
    editor.prompt.cursor = static_cast<int>(editor.prompt.answer.size());
    press(13, EditorHeldKeys());
  }

  // The whole cube type dialog, adding or modifying: six names, the three
  // options and the collidable answer. A type that comes out of it holds
  // only pictures that load.
  void runDialog(Input& input) {
    const uint8_t how = input.next();
    EditorHeldKeys f3;
    f3.f3 = true;
    if (!editor.dialog.isOpen()) press((how & 1) != 0 ? 'm' : 'q', f3);
    if (!editor.dialog.isOpen()) return;
    const std::vector<CubeFaceNames> before = typeNames();
    while (editor.dialog.isOpen() && editor.dialog.step < CubeTypeDialog::FIRST_OPTION_QUESTION)
      answerName(NAMES[input.next() % (sizeof NAMES / sizeof NAMES[0])]);
    for (int bit = 1; editor.dialog.isOpen(); ++bit) press((how >> bit) & 1 ? 'y' : 'n', EditorHeldKeys());
    const std::vector<CubeFaceNames> after = typeNames();
    for (size_t i = 0; i < after.size(); ++i) {
      if (i < before.size() && after[i] == before[i]) continue;
      for (const std::string& name : after[i])
        if (name != "a.png" && name != "b.png") fuzzFinding("a cube type was made with the picture " + name);
    }
  }

  std::vector<CubeFaceNames> typeNames() {
    std::vector<CubeFaceNames> names;
    CubeTypeManager& types = world.getCubeTypeManager();
    for (int i = 0; i < types.getNbCubeType(); ++i) names.push_back(types.peekCubeType(i).textureNames);
    return names;
  }

  void moveCursor(uint8_t move) {
    const int axis = move % 3;
    const int step = (move & 4) != 0 ? 16 : 1;
    editor.cursor[axis] += (move & 8) != 0 ? -step : step;
    keepCursorNear();
  }

  void keepCursorNear() {
    for (int a = 0; a < 3; ++a) editor.cursor[a] = std::clamp(editor.cursor[a], -CURSOR_REACH, CURSOR_REACH);
  }

  void chooseMenuEntry(Input& input) {
    if (editor.openMenus.empty()) editor.openMainMenu();
    EditorMenu& menu = *editor.openMenus[input.next() % editor.openMenus.size()];
    if (menu.entries.empty()) return;
    const int entry = input.next() % static_cast<int>(menu.entries.size());
    const std::string& text = menu.entries[static_cast<size_t>(entry)];
    // These show pictures, which need the window's sprite manager.
    if (text == menu_title::HELP || text == menu_title::SELECT_CUBE_TYPE) return;
    const bool generates = text.find("Generate one region") != std::string::npos;
    if (generates && ++generations > MAX_GENERATIONS) return;
    if (text.find("calculate shadows") != std::string::npos &&
        (!shadowsAffordable() || (text.find("[F2+h]") != std::string::npos && ++shadowPasses > MAX_SHADOW_PASSES)))
      return;
    guard([&] { editor.runMenuEntry(menu, entry, NB_OBJECT_TYPES); });
  }

  void closeMenu(uint8_t which) {
    if (editor.openMenus.empty()) return;
    editor.closeMenu(*editor.openMenus[which % editor.openMenus.size()]);
  }

  // What a game script does between the editor's steps: move an object to
  // another region (as lua_manage_N does), make a zone (createCube).
  void scriptChange(uint8_t what) {
    WorldIndexator& indexator = world.getWorldIndexator();
    scriptChanged = true;
    if ((what & 1) != 0) {
      const Int3 cell(what % 7 - 3, (what >> 3) % 3, (what >> 5) % 7 - 3);
      createZones(world, cell * 5, cell * 5 + Int3(1, 2, 1), 0);
      return;
    }
    for (const auto& region : indexator.regions()) {
      if (region == nullptr || region->objects().empty()) continue;
      CustomObject moved = region->objects().front();
      {
        WorldRegion::Edit edit = region->edit();
        edit.objects().erase(edit.objects().begin());
      }
      moved.position = Float3(static_cast<float>(what) * 3.f - 380.f, 5.f, 5.f);
      if (!indexator.addCustomObject(moved)) fuzzFinding("a moved object cannot be filed");
      return;
    }
  }

  template <typename Step>
  void guard(Step step) {
    if (!completesWithoutFatalReport(step)) fuzzFinding("an editing command ended in the fatal report");
  }

  IndexedWorld& world;
  Editor3D editor;
  std::vector<uint8_t> startBytes;
  bool scriptChanged = false;
  int generations = 0;
  int shadowPasses = 0;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// A 4 x 4 RGB picture in PNG.
std::vector<uint8_t> smallPng(uint8_t shade) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) fuzzFinding("cannot make a picture");
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_IHDR(png, info, 4, 4, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(12);
  for (int y = 0; y < 4; ++y) {
    for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<uint8_t>(shade + 17 * y + 5 * x);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Both picture folders: two pictures that load, one cut short, one whose
// image data is damaged, and a link to the world file outside.
void writePictures(const ScratchFolder& scratch) {
  static bool written = false;
  if (written) return;
  written = true;
  const std::vector<uint8_t> a = smallPng(10), b = smallPng(90);
  std::vector<uint8_t> corrupt = b;
  for (size_t i = corrupt.size() - 24; i < corrupt.size() - 16; ++i) corrupt[i] ^= 0x5A;
  for (const char* folder : {"cube_textures", "cube_shadowed_textures"}) {
    const std::string prefix = std::string(folder) + "/";
    std::filesystem::create_directories(scratch.absolutePath() + "/" + folder);
    scratch.write(prefix + "a.png", a.data(), a.size());
    scratch.write(prefix + "b.png", b.data(), b.size());
    scratch.write(prefix + "cut.png", a.data(), a.size() / 2);
    scratch.write(prefix + "corrupt.png", corrupt.data(), corrupt.size());
    std::error_code ignored;
    std::filesystem::create_symlink("../world.dat", scratch.absolutePath() + "/" + prefix + "out.png", ignored);
  }
}

void fuzzEditor(const uint8_t* data, size_t size) {
  const ScratchFolder& scratch = scratchFolder();
  writePictures(scratch);
  const InsideScratchFolder inside(scratch);
  worldFileName = scratch.pathOf("world.dat");
  generationSettings() = GenerationSettings();
  stdRand().setState(1);
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    seedWorld(world);
    world.saveWorld();
    Input input(data, size);
    // Every other input keeps few steps in memory: the others go through
    // the history file.
    EditSession session(world, size % 2 == 0 ? 4096 : EditHistory::DEFAULT_BYTE_BUDGET, scratch.absolutePath());
    session.run(input);
    session.check();
    if (world.getWorldIndexator().regionObserver() != nullptr) fuzzFinding("the undo history is still recording");
  }
  setCubeTextureSource(nullptr);
  if (textures.getNbLive() != 0) fuzzFinding("face textures were not given back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzFatalHandler();
  WorldIndexator::setMaxTableCells(int64_t{1} << 14);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzEditor(data, size);
  return 0;
}
