#pragma once

#include <set>

// The models, sprites and sounds handed to the script, by kind. A handle
// that is not a live object of the expected kind is refused.
class ScriptHandles {
 public:
  enum class Kind { Model, Sprite, Sound };

  void add(Kind kind, const void* object) { live(kind).insert(object); }
  void remove(Kind kind, const void* object) { live(kind).erase(object); }
  bool contains(Kind kind, const void* object) const {
    const std::set<const void*>& objects = kind == Kind::Model ? models : kind == Kind::Sprite ? sprites : sounds;
    return object != nullptr && objects.count(object) != 0;
  }
  // Every live handle of the kind, which are then no longer live.
  std::set<const void*> takeAll(Kind kind) {
    std::set<const void*> taken;
    taken.swap(live(kind));
    return taken;
  }

 private:
  std::set<const void*>& live(Kind kind) {
    return kind == Kind::Model ? models : kind == Kind::Sprite ? sprites : sounds;
  }

  std::set<const void*> models;
  std::set<const void*> sprites;
  std::set<const void*> sounds;
};

ScriptHandles& scriptHandles();
