// OBJ and MTL reading through the model cache's load (read, scale, facet
// and smooth normals, weld), with pictures and display lists that need no
// window, then the collision test on the loaded model.
//
// Input: one option byte, the OBJ text, and optionally the line
// "%%MTL%%" followed by the MTL text. Every material library the OBJ text
// names by a plain file name is that MTL text, so the reader finds its
// libraries and texture names inside the input. Option bit 0 welds the
// vertices, bit 1 scales the model (the two load settings of the cache).

#include "FuzzSupport.h"

#include "model/ModelCache.h"
#include "model/ObjModel.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string_view MTL_SEPARATOR = "\n%%MTL%%\n";
const char* const MODEL_NAME = "model.obj";

// Distinct never-dereferenced addresses standing for pictures; every one
// handed out must come back exactly once.
class CountingTextures : public ObjTextureLoader {
 public:
  Sprite* loadTexture(const std::string& path) override {
    if (path.rfind("./", 0) != 0)
      fuzzFinding("a texture is looked up outside the model's folder: " + path);
    auto token = std::make_unique<char>();
    Sprite* sprite = reinterpret_cast<Sprite*>(token.get());
    live.emplace(sprite, std::move(token));
    return sprite;
  }
  void releaseTexture(Sprite* texture) override {
    if (live.erase(texture) != 1) fuzzFinding("a texture was given back that is not held");
  }
  size_t nbLive() const { return live.size(); }

 private:
  std::map<Sprite*, std::unique_ptr<char>> live;
};

// Checks, in place of the GL drawing, every index the drawing follows.
class CheckingDisplay : public ModelDisplay {
 public:
  ObjTextureLoader& textures() override { return loader; }
  unsigned compile(const ObjModelData& model) override {
    checkDrawable(model);
    return 1;
  }
  void call(unsigned) override {}
  void remove(unsigned) override {}

  CountingTextures loader;

 private:
  static void checkDrawable(const ObjModelData& model) {
    FUZZ_EXPECT(model.vertices.size() == 3 * (size_t{model.numvertices} + 1));
    FUZZ_EXPECT(model.normals.size() == 3 * (size_t{model.numnormals} + 1) || model.numnormals == 0);
    FUZZ_EXPECT(model.texcoords.size() == 2 * (size_t{model.numtexcoords} + 1) || model.numtexcoords == 0);
    FUZZ_EXPECT(model.triangles.size() == model.numtriangles);
    FUZZ_EXPECT(model.materials.size() == model.nummaterials);
    for (const ObjGroup& group : model.groups) {
      FUZZ_EXPECT(model.nummaterials == 0 || group.material < model.nummaterials);
      for (uint32_t t : group.triangles) {
        FUZZ_EXPECT(t < model.numtriangles);
        const ObjTriangle& triangle = model.triangles[t];
        for (int corner = 0; corner < 3; ++corner) {
          FUZZ_EXPECT(triangle.vindices[corner] >= 1 && triangle.vindices[corner] <= model.numvertices);
          FUZZ_EXPECT(model.numnormals == 0 || triangle.nindices[corner] <= model.numnormals);
          FUZZ_EXPECT(model.numtexcoords == 0 || triangle.tindices[corner] <= model.numtexcoords);
        }
        FUZZ_EXPECT(triangle.findex >= 1 && triangle.findex <= model.numfacetnorms);
      }
    }
  }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view firstWord(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && isBlank(text[begin])) ++begin;
  size_t end = begin;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return text.substr(begin, end - begin);
}

// The library names of the OBJ text: the word after any line's first word
// starting with 'm', as the reader takes it.
std::set<std::string> libraryNames(std::string_view obj) {
  std::set<std::string> names;
  size_t start = 0;
  while (start < obj.size()) {
    size_t end = obj.find('\n', start);
    if (end == std::string_view::npos) end = obj.size();
    std::string_view line = obj.substr(start, end - start);
    start = end + 1;
    const std::string_view word = firstWord(line);
    if (word.empty() || word[0] != 'm') continue;
    const size_t wordEnd = static_cast<size_t>(word.data() + word.size() - line.data());
    std::string_view name = firstWord(line.substr(wordEnd));
    if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
    const bool plain = !name.empty() && name.size() <= 64 && name != "." && name != ".." && name != MODEL_NAME &&
                       name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
    if (plain) names.emplace(name);
  }
  return names;
}

void fuzzObjModel(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const uint8_t options = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t separator = text.find(MTL_SEPARATOR);
  const std::string_view obj = text.substr(0, separator);
  const std::string_view mtl =
      separator == std::string_view::npos ? std::string_view() : text.substr(separator + MTL_SEPARATOR.size());

  const ScratchFolder& scratch = scratchFolder();
  scratch.write(MODEL_NAME, reinterpret_cast<const uint8_t*>(obj.data()), obj.size());
  const std::set<std::string> libraries = separator == std::string_view::npos ? std::set<std::string>() : libraryNames(obj);
  for (const std::string& name : libraries)
    scratch.write(name, reinterpret_cast<const uint8_t*>(mtl.data()), mtl.size());

  const InsideScratchFolder inside(scratch);
  CheckingDisplay display;
  {
    ModelCache cache;
    cache.setDisplay(&display);
    const float scale = (options & 2) != 0 ? 0.25f : 1.0f;
    const float weldTolerance = (options & 1) != 0 ? 0.001f : 0.0f;
    unsigned index = 0;
    if (completesWithoutFatalReport([&] { index = cache.acquire(scratch.pathOf(MODEL_NAME), scale, weldTolerance); })) {
      const ObjModelData& model = *cache.getEntry(index).data;
      Float3 hit;
      modelSegmentHit(model, Float3(-1000.f, 0.5f, 0.25f), Float3(1000.f, -0.5f, -0.25f), hit);
      modelSegmentHit(model, Float3(0.1f, 1000.f, 0.2f), Float3(0.1f, -1000.f, 0.2f), hit);
      cache.release(index);
    }
  }
  if (display.loader.nbLive() != 0) fuzzFinding("material textures were not given back");
  for (const std::string& name : libraries) scratch.remove(name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzFatalHandler();
  // An unknown statement word ends the reader like a fatal report does.
  setObjReaderExitHandler(throwFatalEnd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzObjModel(data, size);
  return 0;
}
