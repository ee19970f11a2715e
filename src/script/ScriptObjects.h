#pragma once

#include "world/CustomObject.h"

#include <cstdint>
#include <map>

// Runs the per-type script functions of the world's script objects:
// lua_load_N once before the first use of type N, lua_manage_N for every
// managed object, lua_draw_N for every drawn object, lua_unload_N after a
// manage pass without an object of the type.
class ScriptObjects : public CustomObjectHooks {
 public:
  enum class TypeState { NotLoaded = 0, Loaded = 1, Managed = 2 };

  void manage(CustomObject& object) override;
  void draw(CustomObject& object) override;
  void beginPass();
  void endPass();

  // NotLoaded for a type never seen.
  TypeState stateOf(int32_t id) const;

 private:
  TypeState& stateEntry(int32_t id);
  void loadIfNeeded(int32_t id, TypeState& state);

  // Keyed by type number, so any 32-bit number from a world file is safe.
  std::map<int32_t, TypeState> customObjectIsUsed;
};

ScriptObjects& scriptObjects();

// Calls prefix_N on the object script, as the game callbacks are called;
// false (nothing called) while no object script is attached.
bool callObjectCallback(const char* prefix, int32_t id);
