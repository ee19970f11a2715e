#pragma once

// The process-wide cache of loaded OBJ models, shared by file name with use
// counts. Entries are never removed or reordered, so an index stays valid
// for the whole run; a released entry is emptied and never matched again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ObjTextureLoader;
struct ObjModelData;

// How compiled drawings are made, called and deleted, and where material
// pictures come from. The default uses GL display lists and sprites; tests
// put their own in.
class ModelDisplay {
 public:
  virtual ~ModelDisplay() = default;
  virtual ObjTextureLoader& textures() = 0;
  virtual unsigned compile(const ObjModelData& model) = 0;
  virtual void call(unsigned displayList) = 0;
  virtual void remove(unsigned displayList) = 0;
};

struct ModelCacheEntry {
  std::unique_ptr<ObjModelData> data;
  std::string fileName;  // empty once released
  unsigned displayList = 0;
  int32_t nbUses = 0;
  ModelDisplay* display = nullptr;  // the one that compiled the list
};

class ModelCache {
 public:
  ModelCache();
  ~ModelCache();

  // Index of the entry of that file name, loading it on first use.
  unsigned acquire(const std::string& fileName, float scale, float weldTolerance);
  // Gives one use back; the last one unloads the model.
  void release(unsigned index);
  void draw(unsigned index);

  const ModelCacheEntry& getEntry(unsigned index) const;
  unsigned getNbEntries() const { return static_cast<unsigned>(entries.size()); }

  // Used for the models loaded from now on; nullptr restores the default.
  void setDisplay(ModelDisplay* display);

 private:
  unsigned load(const std::string& fileName, float scale, float weldTolerance);

  std::vector<ModelCacheEntry> entries;
  ModelDisplay* display;
};

extern ModelCache modelCache;
