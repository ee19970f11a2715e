/*
 * Turns the manage and draw hooks of script objects into calls of Lua functions named after the
 * object's type number, and keeps one load state per type in a map. Either hook loads a type on
 * its first use. Calls to manage belong between beginPass and endPass: the first demotes the
 * managed types, the second unloads those that no manage call raised again.
 */
#include "script/ScriptObjects.h"

#include "gl/DeviceManager.h"
#include "gl/Scene3D.h"
#include "script/ScriptHost.h"
#include "render/DrawBox.h"
#include "world/World.h"

#include <cstdio>

namespace {
// The longest prefix, an underscore, a sign and ten digits.
constexpr size_t CALLBACK_NAME_SIZE = sizeof("lua_manage") + 1 + 1 + 10 + 1;
const Float3 MARKER_SIZE(5.f, 5.f, 5.f);
}  // namespace

ScriptObjects& scriptObjects() {
  static ScriptObjects objects;
  return objects;
}

// snprintf cuts a name that does not fit, so a new prefix must be no longer than lua_manage.
bool callObjectCallback(const char* prefix, int32_t id) {
  char name[CALLBACK_NAME_SIZE];
  std::snprintf(name, sizeof name, "%s_%d", prefix, static_cast<int>(id));
  lua_State* lua = scriptHost().objectScript;
  if (lua == nullptr) return false;
  callGameCallback(lua, name);
  return true;
}

ScriptObjects::TypeState& ScriptObjects::stateEntry(int32_t id) { return customObjectIsUsed[id]; }

ScriptObjects::TypeState ScriptObjects::stateOf(int32_t id) const {
  const auto found = customObjectIsUsed.find(id);
  return found == customObjectIsUsed.end() ? TypeState::NotLoaded : found->second;
}

void ScriptObjects::loadIfNeeded(int32_t id, TypeState& state) {
  if (state != TypeState::NotLoaded) return;
  // Before the first update (a draw from lua_onInitGame) no object script
  // is attached: the type stays unloaded, so its load runs at its next use.
  if (!callObjectCallback("lua_load", id)) return;
  state = TypeState::Loaded;
}

void ScriptObjects::manage(CustomObject& object) {
  const int32_t id = object.id;
  setCurrentObject(object);
  loadIfNeeded(id, stateEntry(id));
  stateEntry(id) = TypeState::Managed;
  callObjectCallback("lua_manage", id);
}

void ScriptObjects::draw(CustomObject& object) {
  const int32_t id = object.id;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixf(deviceManager->scene3D->viewMatrix);
  glTranslatef(object.position.x(), object.position.y(), object.position.z());
  if (worldEditorModeForObjects) drawBox(nullptr, false, MARKER_SIZE, Float3(1.f, 1.f, 1.f));
  loadIfNeeded(id, stateEntry(id));
  callObjectCallback("lua_draw", id);
  // The script may have left another matrix mode selected, and the pop must hit the stack that was
  // pushed.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void ScriptObjects::beginPass() {
  for (auto& entry : customObjectIsUsed)
    if (entry.second == TypeState::Managed) entry.second = TypeState::Loaded;
}

// A type still at Loaded was not managed since beginPass. That includes a type that was only
// drawn, which is unloaded here and loaded again by its next draw.
void ScriptObjects::endPass() {
  for (auto& entry : customObjectIsUsed) {
    if (entry.second != TypeState::Loaded) continue;
    callObjectCallback("lua_unload", entry.first);
    entry.second = TypeState::NotLoaded;
  }
}
