/*
 * Loads OBJ models once per file name, compiles each into a display list and counts its uses.
 * acquire either finds a held entry or runs load, and the index it returns serves draw, getEntry
 * and release. The last release deletes the list, frees the model data and clears the name,
 * leaving the slot in place. An entry remembers the display that compiled it, so setDisplay
 * affects later loads alone.
 */
#include "model/ModelCache.h"

#include "core/Fatal.h"
#include "model/ObjModel.h"

#include <GL/glew.h>

#include <iostream>

namespace {

// Smooth normals merge faces meeting at less than this angle (degrees).
constexpr double SMOOTHING_ANGLE = 90.0;

class GLModelDisplay : public ModelDisplay {
 public:
  ObjTextureLoader& textures() override { return spriteTextureLoader(); }

  unsigned compile(const ObjModelData& model) override {
    const GLuint list = glGenLists(1);
    CHECK(list != 0);
    glNewList(list, GL_COMPILE);
    glmDraw(model);
    glEndList();
    return list;
  }

  void call(unsigned displayList) override { glCallList(displayList); }
  void remove(unsigned displayList) override { glDeleteLists(displayList, 1); }
};

ModelDisplay& glModelDisplay() {
  // Built on first use, which the ModelCache constructor triggers, so it exists before modelCache
  // is ready and is destroyed after it.
  static GLModelDisplay display;
  return display;
}

}  // namespace

ModelCache modelCache;

ModelCache::ModelCache() : display(&glModelDisplay()) {}

// At process end the sprite manager may already be gone, so the pictures of
// models still held are not given back (the process is ending anyway).
ModelCache::~ModelCache() {
  for (ModelCacheEntry& entry : entries) {
    if (entry.data == nullptr) continue;
    // A null texture makes the ObjModelData destructor skip this material, so the loader is not
    // called.
    for (ObjMaterial& material : entry.data->materials) material.texture = nullptr;
  }
}

void ModelCache::setDisplay(ModelDisplay* newDisplay) {
  display = newDisplay != nullptr ? newDisplay : &glModelDisplay();
}

// scale and weldTolerance take effect in load; a file name already held returns its model as first
// built.
unsigned ModelCache::acquire(const std::string& fileName, float scale, float weldTolerance) {
  CHECK(!fileName.empty());
  for (unsigned i = 0; i < entries.size(); ++i) {
    if (entries[i].fileName != fileName) continue;
    entries[i].nbUses += 1;
    std::cout << "Getting model '" << fileName << "'" << std::endl;
    return i;
  }
  return load(fileName, scale, weldTolerance);
}

unsigned ModelCache::load(const std::string& fileName, float scale, float weldTolerance) {
  std::cout << "Loading model '" << fileName << "' ... " << std::endl;
  std::unique_ptr<ObjModelData> data = glmReadOBJ(fileName, display->textures());
  // Changes to the data come before compile, since a GL display list keeps the vertices as they
  // were when it was recorded.
  if (scale != 1.0f) glmScaleVertices(*data, scale);
  glmComputeFacetNormals(*data);
  glmVertexNormals(*data, SMOOTHING_ANGLE);
  if (weldTolerance > 0.0f) glmWeldVertices(*data, weldTolerance);
  ModelCacheEntry entry;
  entry.displayList = display->compile(*data);
  entry.data = std::move(data);
  entry.fileName = fileName;
  entry.nbUses = 1;
  entry.display = display;
  entries.push_back(std::move(entry));
  std::cout << "...loading model done" << std::endl;
  return static_cast<unsigned>(entries.size() - 1);
}

void ModelCache::release(unsigned index) {
  CHECK(index < entries.size());
  ModelCacheEntry& element = entries[index];
  element.nbUses -= 1;
  CHECK(element.nbUses >= 0);
  if (element.nbUses > 0) {
    std::cout << "Ungetting model '" << element.fileName << "'" << std::endl;
    return;
  }
  std::cout << "Unloading model " << element.fileName << " ..." << std::endl;
  element.display->remove(element.displayList);
  glmFreeModel(*element.data);
  element.data.reset();
  // The empty name cannot match again, because acquire refuses empty file names.
  element.fileName.clear();
  std::cout << "... unloading model done" << std::endl;
}

void ModelCache::draw(unsigned index) {
  CHECK(index < entries.size());
  const ModelCacheEntry& entry = entries[index];
  CHECK(entry.data != nullptr);
  entry.display->call(entry.displayList);
}

const ModelCacheEntry& ModelCache::getEntry(unsigned index) const {
  CHECK(index < entries.size());
  return entries[index];
}
