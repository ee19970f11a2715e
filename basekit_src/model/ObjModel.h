#pragma once

// Wavefront OBJ models with their MTL material libraries: the reader, the
// normals, the display-list drawing and the segment test, plus ObjModel, the
// drawable designating one entry of the model cache.
//
// ObjModel.cpp holds the reader (with every check of the files' content),
// ObjModelGeometry.cpp the scaling, normals, welding and segment test, and
// ObjModelDrawing.cpp the GL calls.
//
// Reading is pure: the only outside service it uses is the texture loader
// that the caller passes in, so tests and fuzzing read files without a
// window or the sprite manager.

#include "core/Fatal.h"
#include "core/Object3D.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class Sprite;

// Where a material's texture map picture comes from.
class ObjTextureLoader {
 public:
  virtual ~ObjTextureLoader() = default;
  virtual Sprite* loadTexture(const std::string& path) = 0;
  virtual void releaseTexture(Sprite* texture) = 0;
};

// The game's loader: SpriteManager sprites with the hot spot at the top-left
// corner.
ObjTextureLoader& spriteTextureLoader();

// Indices are 1-based into the model's arrays; 0 designates the empty entry
// 0 (a texture coordinate of (0, 0)).
struct ObjTriangle {
  uint32_t vindices[3] = {0, 0, 0};
  uint32_t nindices[3] = {0, 0, 0};
  uint32_t tindices[3] = {0, 0, 0};
  uint32_t findex = 0;
};

struct ObjMaterial {
  std::string name;
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float shininess = 65.0f;
  Sprite* texture = nullptr;
  // The path the texture was loaded from; empty without a map line.
  std::string textureFile;
  float textureScale[3] = {1.0f, 1.0f, 1.0f};
  bool ambientMapSeen = false;
};

struct ObjGroup {
  std::string name;
  uint32_t numtriangles = 0;
  std::vector<uint32_t> triangles;  // 0-based indices into the model's triangles
  uint32_t material = 0;
};

// One loaded model. Every float array holds its empty entry 0, so it has
// count + 1 elements of 3 (or 2) floats. Gives its textures back to the
// loader that made them when it is freed.
struct ObjModelData {
  ObjModelData() = default;
  ObjModelData(const ObjModelData&) = delete;
  ObjModelData& operator=(const ObjModelData&) = delete;
  ~ObjModelData();

  std::string pathname;
  std::string mtllibname;  // empty when the file names no library
  uint32_t numvertices = 0;
  std::vector<float> vertices;
  uint32_t numnormals = 0;
  std::vector<float> normals;
  uint32_t numtexcoords = 0;
  std::vector<float> texcoords;  // empty when the file has none
  uint32_t numfacetnorms = 0;
  std::vector<float> facetnorms;
  uint32_t numtriangles = 0;
  std::vector<ObjTriangle> triangles;
  uint32_t nummaterials = 0;
  std::vector<ObjMaterial> materials;  // empty without a library
  uint32_t numgroups = 0;
  std::list<ObjGroup> groups;  // newest first; "default" last
  ObjTextureLoader* textureLoader = nullptr;
};

// Reads the OBJ file (and its material libraries) into a new model. Fatal
// for files that cannot be opened and for malformed content; an unknown
// word starting with 'v' prints its message and ends the process with 1.
std::unique_ptr<ObjModelData> glmReadOBJ(const std::string& filename, ObjTextureLoader& textures);

// Replaces the model's materials by those of the library (named relative to
// the OBJ file's folder), giving back the textures of the previous ones.
void glmReadMTL(ObjModelData& model, const std::string& name);

// Index of the material of that exact name; 0 (with a message) when none.
uint32_t glmFindMaterial(const ObjModelData& model, const std::string& name);

// The three coordinates of the vertex at a 1-based index.
const float* modelVertex(const ObjModelData& model, uint32_t index);

void glmScaleVertices(ObjModelData& model, float scale);
void glmComputeFacetNormals(ObjModelData& model);
// Smooth normals: faces meeting a vertex at less than the angle (degrees)
// share their averaged normal there.
void glmVertexNormals(ObjModelData& model, double angle);
void glmWeldVertices(ObjModelData& model, float epsilon);
// Issues the GL calls drawing the model (normals, texture, materials).
void glmDraw(const ObjModelData& model);
// Frees every array and text and gives the textures back.
void glmFreeModel(ObjModelData& model);

// The first triangle that the line through first and second meets while
// the segment crosses its plane; true with the meeting point in result.
bool modelSegmentHit(const ObjModelData& model, Float3 first, Float3 second, Float3& result);

// Lets a fuzz build turn the unknown-token exit into a recoverable unwind.
// The handler must not return; when none is set the process exits with 1.
void setObjReaderExitHandler(FatalEndHandler handler);

// One use of a cached model file (see ModelCache).
class ObjModel : public Object3D {
 public:
  // The scale and the weld tolerance only matter when the file is loaded,
  // not for later users of the cached model.
  ObjModel(const std::string& parFilename, float scale, float weldTolerance);
  ~ObjModel() override;
  ObjModel(const ObjModel&) = delete;
  ObjModel& operator=(const ObjModel&) = delete;

  bool collidesWithMove(Float3 first, Float3 second, Float3& result) override;
  // At the current model-view matrix; the position is not applied.
  void draw() override;

  unsigned getCacheIndex() const { return cacheIndex; }

 private:
  unsigned cacheIndex;
};
