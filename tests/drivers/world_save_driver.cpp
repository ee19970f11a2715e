// The world save of the editor, without a window: loads "world.dat" of the
// working folder, adds one zone so that the saved file differs, and saves
// it back. Exits 0 when the world was saved.

#include "world/FakeCubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"

#include <memory>

int main() {
  FakeCubeTextureSource textures;
  setCubeTextureSource(&textures);
  bool saved = false;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), true);
    // Inside region (0, 0, 0), away from its borders.
    if (world.addCubeZone(Float3(10.f, 10.f, 10.f), Float3(155.f, 305.f, 155.f), 0)) saved = world.saveWorld();
  }
  setCubeTextureSource(nullptr);
  return saved ? 0 : 1;
}
