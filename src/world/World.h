#pragma once

#include "core/BasicVector.h"
#include "core/Color.h"
#include "core/Object3D.h"
#include "input/KeyboardManager.h"

#include <memory>

struct lua_State;
class Font;
class Editor3D;
class IndexedWorld;
class Player;
class SkyBox;
class SoundManager;
class Water;

// The playable world as one object: cube regions, sky box, water, fog and
// the view distance.
class World : public Object3D {
 public:
  World(Font* font, SoundManager* soundManager);
  ~World() override;

  bool collidesWithPoint(Float3 point) override;
  bool collidesWithMove(Float3 from, Float3 to, Float3& result) override;
  bool findCollisionPoint(Float3 end, Float3 start, Float3& hit) override;
  void draw() override;

  void update(lua_State* script);
  void draw2D(int nbObjectTypes);
  void placeCamera();
  void handleKey(int keyCode, int nbObjectTypes, const KeyFlags& heldAtPress);
  void setReverseMouseY(bool reverse);
  Player& getPlayer() { return *player; }
  Editor3D& getEditor() { return *editor; }
  Font* getFont() const { return font; }

  IndexedWorld& getIndexedWorld() { return *indexedWorld; }
  Water& getWater() { return *water; }

  bool editorMode = false;
  bool fullscreenPictureShown = false;
  Color4 fogColor = COLOR_WHITE;
  float viewDistance = 1500.f;
  // The script's water switch, taken over at the start of every frame.
  bool waterEnabled = true;

 private:
  void showLoadingPicture();

  std::unique_ptr<IndexedWorld> indexedWorld;
  // Made right after the indexed world and freed right before it.
  std::unique_ptr<Water> water;
  Font* font;
  std::unique_ptr<Editor3D> editor;
  std::unique_ptr<Player> player;
  std::unique_ptr<SkyBox> skyBox;
};

// Editor-mode copy the script object markers read.
extern bool worldEditorModeForObjects;
