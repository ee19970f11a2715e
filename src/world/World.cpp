/*
 * Ties the cube regions, player, sky, water and editor together and runs their part of a frame.
 * update sets the light, runs the indexator's management inside a script object pass and moves the
 * player; placeCamera sets the view, draw renders the 3D scene and draw2D what lies over it.
 * editorMode chooses between editor and player for light, camera and keys. fullscreenPictureShown
 * is taken from the script host in draw2D and holds back both the player's update and the 3D
 * drawing until a later draw2D clears it.
 */
#include "world/World.h"

#include "actors/Player.h"
#include "core/Support.h"
#include "editor/Editor3D.h"
#include "gl/DeviceManager.h"
#include "gl/Scene2D.h"
#include "gl/Scene3D.h"
#include "gl/Sprite.h"
#include "gl/SpriteManager.h"
#include "script/ScriptHost.h"
#include "script/ScriptObjects.h"
#include "world/CubeGrid.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "render/SkyBox.h"
#include "render/Water.h"
#include "world/WorldIndexator.h"

#include <cctype>
#include <cmath>
#include <iostream>

bool worldEditorModeForObjects = false;

namespace {

const Float3 LIGHT_BASE(-3000.f, 10000.f, -3000.f);
const Float3 LIGHT_ABOVE_PLAYER(0.f, 20.f, 0.f);
const Float3 CAMERA_ABOVE_PLAYER(0.f, 10.f, 0.f);
constexpr float FOG_DISTANCE_MARGIN = 400.f;
constexpr float WATER_TILE_SIZE = 10.f;

// The cursor's world position, each component truncated to an integer.
Float3 editorLightOffset(Int3 cursor) {
  const Float3 p = cellToWorld(cursor);
  return Float3(std::trunc(p.x()), std::trunc(p.y()), std::trunc(p.z()));
}

void setLighting(bool enabled) {
  deviceManager->scene3D->lightingEnabled = enabled;
  if (enabled)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
}

}  // namespace

// Members are built in the order the header declares them, so the indexed world exists before the
// editor takes its raw pointer.
World::World(Font* font, SoundManager* soundManager)
    : indexedWorld(std::make_unique<IndexedWorld>(font, soundManager)),
      water(std::make_unique<Water>(WATER_TILE_SIZE)),
      font(font),
      editor(std::make_unique<Editor3D>(font, indexedWorld.get())) {
  indexedWorld->getWorldIndexator().getDisplay().setProgressFont(font);
  showLoadingPicture();
  Scene3D& scene = *deviceManager->scene3D;
  scene.fieldOfView = 90.f;
  setLighting(true);
  std::cout << "==== Loading player" << std::endl;
  player = std::make_unique<Player>(soundManager);
  std::cout << "==== Player loaded" << std::endl;
  std::cout << "==== Loading skybox" << std::endl;
  skyBox = std::make_unique<SkyBox>(scene.farPlane - 1.f);
  std::cout << "==== Skybox loaded" << std::endl;
}

World::~World() {
  // Reset by hand to fix the order: the editor was given a raw pointer to the indexed world, so it
  // must be gone before that is freed.
  player.reset();
  skyBox.reset();
  editor.reset();
  water.reset();
  indexedWorld.reset();
}

void World::showLoadingPicture() {
  deviceManager->scene2D->beginDrawing();
  GLManager::clearScreen(COLOR_BLACK);
  glColor4ub(255, 255, 255, 255);
  Sprite* loading = SpriteManager::createSprite("loading.png", 2);
  loading->setPosition(deviceManager->windowSize.x() / 2, deviceManager->windowSize.y() / 2);
  loading->draw();
  // Presents the picture at once, so that it shows while the constructor goes on to load the
  // player and sky box.
  deviceManager->nextFrame();
  SpriteManager::releaseSprite(loading);
}

bool World::collidesWithPoint(Float3 point) { return indexedWorld->getWorldIndexator().containsPoint(point); }

bool World::collidesWithMove(Float3 from, Float3 to, Float3& result) {
  if (!collidesWithPoint(to)) return false;
  // A blocked move is refused whole: the result is the starting point, not the point of contact.
  // Only the end point is tested, and result stays untouched when the move is free.
  result = from;
  return true;
}

bool World::findCollisionPoint(Float3 end, Float3 start, Float3& hit) {
  // The parameters come end first, while the indexator takes the start first.
  return indexedWorld->getWorldIndexator().intersectSegment(start, end, hit);
}

void World::update(lua_State* script) {
  Scene3D& scene = *deviceManager->scene3D;
  // Set before draw, which sizes the sky box from it: a view distance of 1500 gives a far plane of
  // 3000 and a sky box size of 2999.
  scene.farPlane = viewDistance * 2.f;

  const Float3 light = editorMode ? LIGHT_BASE + editorLightOffset(editor->cursor)
                                  : LIGHT_BASE + player->getPosition() + LIGHT_ABOVE_PLAYER;
  scene.lightPositions[0][0] = light.x();
  scene.lightPositions[0][1] = light.y();
  scene.lightPositions[0][2] = light.z();
  scene.lightRange[0] = -1.f;
  scene.lightEnabled[0] = true;
  glEnable(GL_LIGHT0);

  scriptHost().objectScript = script;
  CubeTypeManager& cubeTypes = indexedWorld->getCubeTypeManager();
  scriptObjects().beginPass();
  indexedWorld->getWorldIndexator().manage();
  // What the last frame looked up after its management pass counts too: the
  // editor's overlay marks every type while it shows.
  cubeTypes.freeUnusedTextures();
  // Must follow the freeing, or the marks made since the last pass would be lost before they are
  // read.
  cubeTypes.clearUsedFlags();
  scriptObjects().endPass();
  if (!editorMode && !fullscreenPictureShown && !editor->isPicking) player->update(*this);
}

void World::placeCamera() {
  if (editorMode) {
    editor->updateCamera();
    return;
  }
  deviceManager->scene3D->placeAround(player->getPosition() + CAMERA_ABOVE_PLAYER, player->cameraDistance);
}

void World::draw() {
  glDisable(GL_FOG);
  if (fullscreenPictureShown) return;
  Scene3D& scene = *deviceManager->scene3D;

  const float edge = scene.farPlane - 1.f;
  skyBox->size = Float3(edge, edge, edge);
  skyBox->draw();

  glColor4ub(255, 255, 255, 255);
  // Lighting is switched on for the player and off again before the cubes are drawn.
  setLighting(true);
  player->draw();
  setLighting(false);

  scene.setFog(fogColor, viewDistance - FOG_DISTANCE_MARGIN);
  WorldIndexator& indexator = indexedWorld->getWorldIndexator();
  indexator.visibleDistance = viewDistance;
  // Copied right before the indexator draws, so the markers follow the same mode as this draw.
  worldEditorModeForObjects = editorMode;
  indexator.draw(editorMode);
  if (editorMode)
    editor->drawCursor();
  else
    editor->drawPick();

  // Drawn after the cubes while fog is still on; fog goes off afterwards so that it does not
  // colour what is drawn next.
  if (waterEnabled) water->draw(0.f, viewDistance * 2.f);
  glDisable(GL_FOG);
}

void World::draw2D(int nbObjectTypes) {
  fullscreenPictureShown = scriptHost().fullscreenPictureDrawn;
  if (!fullscreenPictureShown && waterEnabled) water->drawUnderwaterTint(deviceManager->scene3D->camera.position);
  glColor4ub(255, 255, 255, 255);
  if (editorMode) editor->drawOverlay(*font, nbObjectTypes);
}

void World::handleKey(int keyCode, int nbObjectTypes, const KeyFlags& heldAtPress) {
  // The editor tells keys by their full code; everything else by the low byte.
  const unsigned char key = static_cast<unsigned char>(keyCode & 0xFF);
  // The toggling key is not used up: it goes on to the editor when switching in, and to picking or
  // the player when switching out.
  if (std::tolower(key) == 'a' && !editor->takesEveryKey()) editorMode = !editorMode;
  if (editorMode) {
    editor->handleKey(keyCode, nbObjectTypes, editorHeldKeys(heldAtPress));
    return;
  }
  // Picking has first claim on a key; the player gets only those it does not take.
  if (!editor->handlePickKey(key)) player->handleKey(key);
}

void World::setReverseMouseY(bool reverse) {
  player->isReverseMouseYCamera = reverse;
  std::cout << "isReverseMouseYCamera: " << (reverse ? 1 : 0) << std::endl;
}
