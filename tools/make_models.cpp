// Writes the demo game's models: the player's five frames with their
// material library and picture, and the coin the demo script shows.
// Usage: make_models OUTPUT_DIR
// Every file is a pure function of this program, so runs are repeatable.
// Each model is read back with the game's own reader and checked.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "content/PngFile.h"
#include "core/Fatal.h"
#include "core/Support.h"
#include "model/ObjModel.h"
#include "models/Coin.h"
#include "models/Mesh.h"
#include "models/PlayerFigure.h"

using namespace models;

namespace {

class ModelWriter {
 public:
  explicit ModelWriter(std::string root) : root(std::move(root)) {}

  std::string path(const std::string& name) const { return (std::filesystem::path(root) / name).string(); }

  void writeText(const std::string& name, const std::string& text) {
    makeFolderOf(name);
    std::ofstream file(path(name), std::ios::binary);
    file << text;
    CHECK_MSG(file.good(), ("cannot write " + path(name)).c_str());
    std::printf("wrote %s\n", name.c_str());
  }

  void writePicture(const std::string& name, const content::Picture& picture) {
    makeFolderOf(name);
    content::writePng(path(name), picture);
    std::printf("wrote %s (%dx%d)\n", name.c_str(), picture.width(), picture.height());
  }

 private:
  void makeFolderOf(const std::string& name) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path(), error);
    CHECK_MSG(!error, ("cannot create the folder of " + path(name)).c_str());
  }

  std::string root;
};

// Reading needs no pictures here, only their names.
class NoTextures : public ObjTextureLoader {
 public:
  Sprite* loadTexture(const std::string&) override { return nullptr; }
  void releaseTexture(Sprite*) override {}
};

struct Bounds {
  float lo[3] = {1e9f, 1e9f, 1e9f};
  float hi[3] = {-1e9f, -1e9f, -1e9f};
  float size(int axis) const { return hi[axis] - lo[axis]; }
};

// Reads the file back as the game will and checks what the game relies on.
Bounds checkModel(const std::string& path, size_t triangles) {
  NoTextures textures;
  std::unique_ptr<ObjModelData> model = glmReadOBJ(path, textures);
  CHECK(model->numtriangles == triangles);
  CHECK(model->nummaterials == 2);
  CHECK_MSG(fileExists(model->materials[1].textureFile), ("missing " + model->materials[1].textureFile).c_str());
  for (const ObjGroup& group : model->groups) CHECK(group.name == "default" || group.material == 1);
  glmComputeFacetNormals(*model);
  glmVertexNormals(*model, 90.0);
  Bounds bounds;
  for (uint32_t i = 1; i <= model->numvertices; ++i)
    for (int axis = 0; axis < 3; ++axis) {
      bounds.lo[axis] = std::min(bounds.lo[axis], model->vertices[3 * i + axis]);
      bounds.hi[axis] = std::max(bounds.hi[axis], model->vertices[3 * i + axis]);
    }
  return bounds;
}

void makePlayer(ModelWriter& out) {
  out.writePicture("obj_player/player.png", paintPlayerPicture());
  out.writeText("obj_player/player.mtl", playerMaterialText());
  for (int frame = 0; frame < PLAYER_FRAME_COUNT; ++frame) {
    const std::string name = "obj_player/player_frame" + std::to_string(frame + 1) + ".obj";
    const Mesh mesh = buildPlayerFrame(frame);
    out.writeText(name, mesh.objText("player.mtl", "player"));
    const Bounds bounds = checkModel(out.path(name), mesh.triangleCount());
    // The game loads the player at scale 0.3: about two cubes tall, feet
    // on the ground, narrower than a cube.
    CHECK(std::fabs(bounds.lo[1]) < 0.001f);
    const float worldHeight = bounds.size(1) * 0.3f;
    const float worldWidth = bounds.size(0) * 0.3f;
    std::printf("  %.1f units tall, %.1f wide, %.1f deep in the world\n", worldHeight, worldWidth,
                bounds.size(2) * 0.3f);
    if (frame < 3) CHECK(worldHeight > 18.0f && worldHeight < 20.0f);
    CHECK(worldHeight > 10.0f && worldWidth < 10.0f);
  }
}

void makeCoin(ModelWriter& out) {
  out.writePicture("models/coin.png", paintCoinPicture());
  out.writeText("models/coin.mtl", coinMaterialText());
  const Mesh mesh = buildCoin();
  out.writeText("models/coin.obj", mesh.objText("coin.mtl", "gold"));
  const Bounds bounds = checkModel(out.path("models/coin.obj"), mesh.triangleCount());
  CHECK(std::fabs(bounds.size(0) - 6.0f) < 0.01f && std::fabs(bounds.size(1) - 6.0f) < 0.1f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  ModelWriter out(argv[1]);
  makePlayer(out);
  makeCoin(out);
  return 0;
}
