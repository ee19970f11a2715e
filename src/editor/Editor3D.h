#pragma once

#include "core/BasicVector.h"
#include "editor/BoxClipboard.h"
#include "editor/CubeTypeDialog.h"
#include "editor/EditHistory.h"
#include "editor/EditorKeyMap.h"
#include "editor/EditorPrompt.h"
#include "editor/EditorMenuTree.h"
#include "input/MouseEvent.h"
#include "world/ZoneRayPick.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EditText;
class EditorMenu;
class Font;
class IndexedWorld;

// The world editor: a cursor on the cube grid with an orbit camera, boxes
// of cubes, script objects, cube types, floating menus and an undo
// history. The world hands it keys, mouse events and drawing while its
// editor mode is on. Outside editor mode the same cursor mechanics serve
// the script-driven cube creation.
class Editor3D {
 public:
  // A null world is enough for the script-driven creation alone.
  Editor3D(Font* font, IndexedWorld* indexedWorld);
  ~Editor3D();
  Editor3D(const Editor3D&) = delete;
  Editor3D& operator=(const Editor3D&) = delete;

  // Editor mode: keys (the full key code) with the keys held when the press
  // arrived, mouse events with the buttons held when they arrived.
  void handleKey(int keyCode, int nbObjectTypes, const EditorHeldKeys& held);
  void handleMouse(const MouseEvent& event, int nbObjectTypes, const MouseButtonFlags& heldAtEvent);
  // The menus' and the "Menu" button's share of a mouse event: a press goes
  // to the menu drawn on top at the pointer and to nothing else. True when
  // the event belongs to the menus (that press, and every event until the
  // buttons are released), so that it does not turn the camera.
  bool routeMouseToMenus(const MouseEvent& event, int nbObjectTypes);
  void updateCamera();
  void drawCursor() const;
  void drawOverlay(Font& font, int nbObjectTypes);

  // The "Menu" button's menu, appended to the open menus.
  EditorMenu& openMainMenu();
  // What a click on an entry of an open menu does.
  void runMenuEntry(EditorMenu& menu, int entry, int nbObjectTypes);
  // The menu opened under `parent` (or at home) with the entries of its title.
  EditorMenu& openMenu(const EditorMenu* parent, const std::string& title);
  void closeMenu(const EditorMenu& menu);

  int getDialogStep() const { return dialog.step; }
  // The dialog or a prompt is open: every key is text for it (none leaves
  // the editor or opens the game's menu).
  bool takesEveryKey() const { return dialog.isOpen() || prompt.isOpen(); }

  // A command's result: the log gets `line`, the overlay's notice line
  // shows `shown` (the line itself when empty) for about three seconds or
  // until the next key.
  void reportResult(const std::string& line, const std::string& shown = "");
  // Only the notice line, for results the log has already.
  void showNotice(const std::string& shown);

  // One-cube step of a key for the current view quarter.
  Int3 moveDirection(int key) const;

  void startPick(Float3 worldPosition);
  // True while a creation runs: the key then does not reach the player.
  bool handlePickKey(int key);
  bool handlePickMouse(const MouseEvent& event);
  // Outputs both corners while a creation runs; true once after confirmation.
  bool pollCubeCreation(Int3& start, Int3& current);
  void drawPick() const;

  Int3 cursor;
  Int3 markPosition;
  bool isMarking = false;
  float cameraPitch = 30.f;
  float cameraYaw = 180.f;
  float cameraRoll = 0.f;
  int viewQuarter = 0;
  int currentScriptObjectType = 0;
  int currentCubeType = 0;
  // Its step is the dialog step: 0 closed, 1 to 10 the question asked.
  CubeTypeDialog dialog;
  // The question on the prompt line (Ctrl+R, Ctrl+P, Ctrl+O).
  EditorPrompt prompt;
  // The name last given to a prefab command, offered again.
  std::string lastPrefabName;
  // The dialog's input line on screen (made at its first drawing).
  std::unique_ptr<EditText> textEntry;
  IndexedWorld* indexedWorld;
  float cameraDistance = 30.f;
  std::vector<std::unique_ptr<EditorMenu>> openMenus;
  bool isPicking = false;
  Int3 pickPosition;
  Int3 pickStart;
  bool pickConfirmed = false;
  float cursorBoxSize = 2.5f;
  EditHistory history;
  // What Ctrl+C and Ctrl+X took, for Ctrl+V.
  BoxClipboard clipboard;
  // A press was taken by a menu and its button is not released yet.
  bool menuHoldsPointer = false;
  // The type the dialog modifies: its index and identity when it started.
  int dialogTypeIndex = -1;
  uint64_t dialogTypeIdentity = 0;
  // The last command's result, shown on the overlay's bottom line (see
  // reportResult); empty when there is nothing to show.
  std::string notice;
  // When the notice was first drawn, and in how many frames since.
  std::chrono::steady_clock::time_point noticeShownAt;
  int noticeFrames = 0;
  // The pointer over the window as the last motion left it, and a left
  // press on the 3D view that is a click while nothing moves before its
  // release (Editor3DPointer.cpp).
  Int2 pointer{0, 0};
  bool pointerKnown = false;
  bool clickPending = false;
  Int2 clickStart{0, 0};
  // The cell the last click chose, and a mark set at such a cell (moved
  // by the next click to cover both cells) with the corner it is at.
  struct ClickedMark {
    Int3 cell;
    Int3 corner;
  };
  std::optional<Int3> lastClickedCell;
  std::optional<ClickedMark> clickedMark;
  // The window the menus are kept inside (taken from the device at each
  // mouse event and drawing; nothing is kept inside before that).
  Int2 windowSize{0, 0};

 private:
  int nbCubeTypes() const;
  int regionCubes() const;
  Float3 cursorWorldPosition() const;
  Int3 absoluteRegionOf(Float3 worldPosition) const;

  void moveCursor(int key, bool regionSteps);
  void markOrCreateBox();
  // What a key or a menu entry (`fromMenu`, null for a key) tells the editor.
  void runCommand(const EditorAction& action, int nbObjectTypes, EditorMenu* fromMenu);
  void handleDialogKey(unsigned char key);
  void finishDialog();
  bool dialogTypeStillExists() const;
  // Reports a refused picture (`failed`: what could not be done); false
  // when nothing was refused.
  bool refusePicture(const std::string& failed, const FacePictureRefusal& refused);
  void startDialog(bool modify);
  void selectLastButOneCubeType();
  void removeLastCubeType(bool selectLastButOne);

  // Editing operations of the commands; `compact` shrinks the table
  // afterwards. Each is one undo step.
  void recordEdit(const char* label, const std::function<void()>& edit);
  void createBox(Int3 a, Int3 b);
  void placeObject();
  void deleteAtCursor(bool compact);
  void deleteNearest(bool compact);
  void clearRegionAtCursor(bool compact);
  void clearRegionsAroundCursor(int halfEdge);
  void clearAllRegions(bool compact);
  void generateRegion(int variant);
  bool generateHeightmap(int regionsPerSide);
  void computeShadowsAtCursor();
  void computeShadowsAll();
  void saveWorld();
  void loadWorld();
  void undo();
  void redo();
  void keepCurrentCubeTypeInRange();

  // The clipboard's commands (Editor3DClipboard.cpp). The box of a command
  // is the marked one, or the cursor's cell (for a replacement its region)
  // when nothing is marked; the command ends the marking.
  CellBox commandBox(bool regionWhenUnmarked);
  void copyBox(bool cut);
  void paste(bool alongView);
  // Ctrl+R asks which type to replace inside the box (the prompt), the
  // answer replaces it by the current type.
  void askReplaceCubeType();
  void replaceCubeType(const std::string& answer);
  void turnClipboard();
  void mirrorClipboard(int axis);
  // The key of an open prompt, and what its answer does.
  void handlePromptKey(unsigned char key);
  // Prefabs (Editor3DPrefabs.cpp): the clipboard saved as, or loaded from,
  // a world file in the game folder's "prefabs/"; a voxel model loaded.
  void askPrefabName(bool save);
  void savePrefab(const std::string& answer);
  void loadPrefab(const std::string& answer);
  void loadVoxelModel(const std::string& path);

  void drawPrompt(Font& font, int y);
  // Counts a frame of the notice; true once it has been shown long enough.
  bool noticeExpired();
  void drawNotice(Font& drawFont, int w, int h);
  bool routePress(const MouseEvent& event, int nbObjectTypes);
  bool isOverMenuButton(Int2 pixel) const;

  // The pointer's aspect (Editor3DPointer.cpp): clicks that do not drag
  // move the cursor; the face under the resting pointer is outlined.
  bool pointerOverView(Int2 pixel) const;
  std::optional<ZoneFaceHit> pickAtPixel(Int2 pixel) const;
  void followPointer(const MouseEvent& event, bool forMenus);
  void clickAt(Int2 pixel, bool zoneCell);
  std::optional<ZoneFaceHit> hoveredFace() const;
  void drawPointerHover() const;
  void drawAxisCross(Font& font) const;
  void keepInsideWindow(EditorMenu& menu);
  void openSubmenu(EditorMenu& parent, const MenuChoice& choice, const std::string& title);
  void fillMenu(EditorMenu& menu);

  Font* font;
};

// The world box (centre and size) that a creation between two cells fills.
void pickBox(Int3 start, Int3 current, Float3& centre, Float3& size);

// The cursor's cell as the overlay shows it: "Cursor X Y Z".
std::string cursorCellText(Int3 cell);

// The view quarter of a camera yaw (its accumulated angle about y), 0 to 3.
int viewQuarterOfYaw(float cameraAngleY);
