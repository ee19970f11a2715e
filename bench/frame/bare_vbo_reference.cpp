// The reference of the frame benchmark: draws the vertices of every region
// the game has in range from the benchmark's still camera, straight from bare
// vertex buffers, in an 800 x 600 window whose base GL state is set by the
// game's own set-up (GLManager::setBaseGLState), then the game's per-frame
// state (textured quads, back faces as lines, linear fog, no lighting). The geometry comes
// from the world file through the zone geometry builder, region by region
// as the game builds it; everything else the game does in a frame (sky box,
// player, region management, water, per-region state) is left out.
//
//   bare_vbo_reference WORLD X Y Z ANGLEX ANGLEY DISTANCE FRAMES [VBOS VERTICES]
//
// X Y Z is the player's position, the angles and distance the camera's
// (as the script sets them). With VBOS and VERTICES it stops with status 1
// unless it uploads exactly that many. --no-multisample (anywhere) asks for
// no multisample buffer, as the game's switch does. After each buffer swap
// one line "reference H swapped S cpu C triangles T": H the microseconds of
// drawing before that swap (clock read as draw3DWorld reads it), S the
// monotonic clock when the swap returned, C the process's CPU time, T the
// triangles drawn; the first line is the swap before the first timed frame.

#include "gl/GLManager.h"
#include "gl/Scene3D.h"
#include "gl/VBOSet.h"
#include "image/ImageLoader.h"
#include "world/CubeTextureSource.h"
#include "render/HeadlessWorldDisplay.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
constexpr int WARM_FRAMES = 10;
// The game's defaults: view distance 1500, far plane twice that, fog from
// the view distance minus 400, the benchmark script's fog colour.
constexpr float VIEW_DISTANCE = 1500.f;
constexpr float FOG_DISTANCE = VIEW_DISTANCE - 400.f;
constexpr Color4 FOG_COLOR{176, 204, 232, 255};

// Face pictures as GL textures, made as the game makes sprite textures
// (mipmapped, repeating). Sprite handles are tokens that are never
// dereferenced as sprites.
class PictureTextureSource : public CubeTextureSource {
 public:
  Sprite* load(const std::string& path) override {
    GLuint& name = namesByPath[path];
    if (name == 0) name = makeTexture(path);
    tokens.push_back(std::make_unique<Token>(Token{name}));
    return reinterpret_cast<Sprite*>(tokens.back().get());
  }
  void release(Sprite*) override {}
  uint32_t textureName(Sprite* sprite) override { return reinterpret_cast<Token*>(sprite)->name; }

 private:
  struct Token {
    uint32_t name;
  };
  static GLuint makeTexture(const std::string& path) {
    const LoadedImage image = loadImage(path, false);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    const GLenum format = image.isAlpha ? GL_RGBA : GL_RGB;
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), image.width, image.height, format, GL_UNSIGNED_BYTE,
                      image.pixels.data());
    return texture;
  }
  std::map<std::string, GLuint> namesByPath;
  std::vector<std::unique_ptr<Token>> tokens;
};

struct BareBuffer {
  GLuint positions = 0;
  GLuint texCoords = 0;
  GLsizei nbVertices = 0;
  GLuint texture = 0;
  GLenum mode = GL_QUADS;
};

template <typename Vector>
GLuint upload(const std::vector<Vector>& data) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vector)), data.data(), GL_STATIC_DRAW);
  return buffer;
}

void addBuffer(std::vector<BareBuffer>& out, GLuint texture, GLenum mode, const std::vector<Float3>& positions,
               const std::vector<Float2>& texCoords) {
  if (positions.empty()) return;
  out.push_back(
      BareBuffer{upload(positions), upload(texCoords), static_cast<GLsizei>(positions.size()), texture, mode});
}

// The regions the game draws around the camera, in its order, each region's
// groups in the order its vertex buffer set uploads them.
std::vector<BareBuffer> buildNearRegions(WorldIndexator& indexator, Float3 camera) {
  std::vector<BareBuffer> buffers;
  const Int3 c = indexator.getPosIndex(camera);
  const int r = static_cast<int>(VIEW_DISTANCE / indexator.regionSize);
  for (int x = c.x() - r; x <= c.x() + r; ++x)
    for (int y = c.y() - r; y <= c.y() + r; ++y)
      for (int z = c.z() - r; z <= c.z() + r; ++z) {
        const Int3 p(x, y, z);
        if (!indexator.isValidIndex(p) || indexator.findRegion(p) == nullptr) continue;
        VBOSet builder;
        WorldRegion::appendZonesGeometry(builder, indexator.findRegion(p)->zones(), false);
        for (bool drawLast : {false, true})
          for (const auto& [texture, group] : builder.groups) {
            if (group.drawLast != drawLast) continue;
            addBuffer(buffers, texture, GL_QUADS, group.verticesQuadVect, group.texCoordQuadVect);
            addBuffer(buffers, texture, GL_TRIANGLES, group.verticesTriVect, group.texCoordTriVect);
          }
      }
  return buffers;
}

void drawBuffers(const std::vector<BareBuffer>& buffers) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (const BareBuffer& b : buffers) {
    glBindBuffer(GL_ARRAY_BUFFER, b.positions);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, b.texCoords);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(b.mode, 0, b.nbVertices);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t processCpuMicros() {
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  return static_cast<int64_t>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000;
}

void onDisplay() {}

int usage() {
  std::cerr << "usage: bare_vbo_reference [--no-multisample] WORLD X Y Z ANGLEX ANGLEY DISTANCE FRAMES [VBOS "
               "VERTICES]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The game's switch, in any position.
  bool multisample = true;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-multisample") == 0)
      multisample = false;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (argc != 9 && argc != 11) return usage();
  const std::string worldPath = argv[1];
  const Float3 player(std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr), std::strtof(argv[4], nullptr));
  const float angleX = std::strtof(argv[5], nullptr), angleY = std::strtof(argv[6], nullptr);
  const float distance = std::strtof(argv[7], nullptr);
  const int frames = std::atoi(argv[8]);
  if (frames <= 0) return usage();
  // The renderer frees its binning memory after every frame; in a process
  // this small that memory sits at the top of the heap, which glibc then
  // gives back to the system and faults in again the next frame (about 15 %
  // of the drawing time). The game's heap top is pinned by its other data,
  // so it never pays this; neither should its floor.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);

  glutInit(&argc, argv);
  GLManager::multisampleRequested = multisample;
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_ALPHA | GLUT_DEPTH | (multisample ? GLUT_MULTISAMPLE : 0u));
  glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
  glutCreateWindow("bare_vbo_reference");
  glutDisplayFunc(onDisplay);
  if (glewInit() != GLEW_OK) {
    std::cerr << "glewInit failed\n";
    return 1;
  }
  GLManager::setBaseGLState();

  PictureTextureSource textures;
  setCubeTextureSource(&textures);
  int exitStatus = 0;
  {
    IndexedWorld world(nullptr, nullptr, std::make_unique<HeadlessWorldDisplay>(), false);
    world.loadWorldFrom(worldPath);

    // The camera as the game places it: orbiting 10 units above the feet.
    Scene3D scene;
    scene.fieldOfView = 90.f;
    scene.farPlane = VIEW_DISTANCE * 2.f;
    scene.aspectRatio = static_cast<float>(WINDOW_WIDTH) / static_cast<float>(WINDOW_HEIGHT);
    scene.camera.setAngleX(angleX);
    scene.camera.setAngleY(angleY);
    const Float3 target = player + Float3(0.f, 10.f, 0.f);
    scene.placeAround(target, distance);

    const std::vector<BareBuffer> buffers = buildNearRegions(world.getWorldIndexator(), scene.camera.position);
    int64_t nbVertices = 0;
    for (const BareBuffer& b : buffers) nbVertices += b.nbVertices;
    std::cout << "reference buffers: " << buffers.size() << " VBO, " << nbVertices << " vertices" << std::endl;
    if (argc == 11 &&
        (static_cast<int64_t>(buffers.size()) != std::atoll(argv[9]) || nbVertices != std::atoll(argv[10]))) {
      std::cerr << "the reference does not draw what the game drew (" << argv[9] << " VBO, " << argv[10]
                << " vertices)\n";
      exitStatus = 1;
    }

    int64_t triangles = 0;
    for (const BareBuffer& b : buffers) triangles += b.mode == GL_QUADS ? b.nbVertices / 4 * 2 : b.nbVertices / 3;
    for (int frame = 0; exitStatus == 0 && frame < WARM_FRAMES + frames; ++frame) {
      glutMainLoopEvent();
      glClearColor(FOG_COLOR.r / 255.f, FOG_COLOR.g / 255.f, FOG_COLOR.b / 255.f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      const int64_t start = nowMicros();
      scene.placeAround(target, distance);
      glColor4ub(255, 255, 255, 255);
      glDisable(GL_LIGHTING);
      glPolygonMode(GL_BACK, GL_LINE);
      glPolygonMode(GL_FRONT, GL_FILL);
      scene.setFog(FOG_COLOR, FOG_DISTANCE);
      drawBuffers(buffers);
      glDisable(GL_FOG);
      const int64_t end = nowMicros();
      glutSwapBuffers();
      const int64_t swapped = nowMicros();
      if (frame >= WARM_FRAMES - 1)
        std::cout << "reference " << end - start << " swapped " << swapped << " cpu " << processCpuMicros()
                  << " triangles " << triangles << "\n";
    }
    std::cout.flush();
    for (const BareBuffer& b : buffers) {
      glDeleteBuffers(1, &b.positions);
      glDeleteBuffers(1, &b.texCoords);
    }
  }
  setCubeTextureSource(nullptr);
  return exitStatus;
}
