/*
 * Reads Wavefront OBJ files and their material libraries into indexed arrays, and gives models
 * access to them through the shared cache. Reading walks the same lines twice: the first pass
 * counts elements, creates groups and loads materials, then the arrays are sized, and the second
 * pass fills them. Both passes must therefore judge a line in the same way. Malformed numbers,
 * faces and indices are fatal, so a returned model has indices that fit its arrays. A model object
 * holds only a cache index, acquired when it is built and released when it is destroyed.
 */
#include "model/ObjModel.h"

#include "core/RegularFile.h"
#include "core/Support.h"
#include "gl/SpriteManager.h"
#include "model/ModelCache.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

// Quoted texts in messages are cut here so a huge line stays readable.
constexpr size_t QUOTE_LIMIT = 80;

// Run by unknownToken() just before the process ends; null means that nothing is run.
FatalEndHandler readerExitHandler = nullptr;

// ---------------------------------------------------------------- text ----

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A text of exactly 80 characters stays whole; one of 81 is cut to its first 80 with dots after
// them.
std::string quoted(std::string_view text) {
  if (text.size() <= QUOTE_LIMIT) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, QUOTE_LIMIT)) + "...\"";
}

bool readWholeFile(const std::string& path, std::string& text) {
  RegularFile file(path);
  // Emptied first, so a file that cannot be opened leaves no old content behind.
  text.clear();
  return file.isOpen() && file.readAll(text);
}

// Lines without their line end and without one trailing '\r'; a last line
// without a line end counts like the others.
std::vector<std::string_view> splitLines(const std::string& text) {
  // The views point into text, which must outlive them and stay unchanged. "a\nb\n" gives two
  // lines, not three, because the loop stops once start reaches the end.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A line's first word (what it is about) and the text after that word, the
// leading blank included.
struct Statement {
  std::string_view word;
  std::string_view rest;
};

// For "  v 1 2" the word is "v" and the rest is " 1 2". A line of blanks gives an empty word,
// which callers must test before they look at its first letter.
Statement splitStatement(std::string_view line) {
  size_t begin = 0;
  while (begin < line.size() && isBlank(line[begin])) ++begin;
  size_t end = begin;
  while (end < line.size() && !isBlank(line[end])) ++end;
  return {line.substr(begin, end - begin), line.substr(end)};
}

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    // The rest shrinks with each word found, so the loop ends when only blanks or nothing remain.
    Statement next = splitStatement(text);
    if (next.word.empty()) return words;
    words.push_back(next.word);
    text = next.rest;
  }
}

std::string firstWord(std::string_view text) { return std::string(splitStatement(text).word); }

// A number at the front of the word, as the C library reads it.
bool parseFloatPrefix(std::string_view word, float& value, size_t& length) {
  if (word.empty() || isBlank(word.front())) return false;
  // strtof() needs a terminated string, which a view into the file text is not. "1.5x" gives the
  // value 1.5 and the length 3; it is up to the caller to refuse the leftover.
  const std::string copy(word);
  char* end = nullptr;
  const float parsed = std::strtof(copy.c_str(), &end);
  length = static_cast<size_t>(end - copy.c_str());
  if (length == 0) return false;
  value = parsed;
  return true;
}

// Words beyond count are ignored, and so are characters after a number's front part, since the
// length is not compared here. A missing word is fatal, with the reader's name in the message.
void readFloats(std::string_view rest, int count, float* values, const char* reader, std::string_view line) {
  const std::vector<std::string_view> words = splitWords(rest);
  for (int i = 0; i < count; ++i) {
    size_t length = 0;
    if (static_cast<size_t>(i) >= words.size() || !parseFloatPrefix(words[i], values[i], length))
      FAIL((std::string(reader) + ": number expected in line " + quoted(line)).c_str());
  }
}

void addCount(uint32_t& count, size_t more) {
  // Written as a subtraction so that the test itself cannot wrap: at UINT32_MAX - 1 it accepts 1
  // more and refuses 2.
  CHECK(more <= UINT32_MAX - count);
  count += static_cast<uint32_t>(more);
}

// ---------------------------------------------------------------- faces ---

enum class FaceFormat { Vertex, VertexTexture, VertexTextureNormal, VertexNormal };

// Indices as the file writes them, 1-based or negative, not yet checked against any count. Parts
// that the face's format lacks stay 0.
struct FaceCorner {
  int64_t v = 0;
  int64_t t = 0;
  int64_t n = 0;
};

struct Face {
  FaceFormat format = FaceFormat::Vertex;
  std::vector<FaceCorner> corners;
};

// A signed decimal at the front of the text, consumed. Long digit strings
// saturate: they are out of every index range anyway.
bool takeIndex(std::string_view& text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t firstDigit = i;
  int64_t magnitude = 0;
  // Digits beyond the limit are still consumed but no longer added, so the magnitude stays below
  // 10^13 and cannot overflow. Leaving them in the text would make parseCorner() refuse the word
  // instead of letting the index check report it.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    if (magnitude < INT64_C(1000000000000)) magnitude = magnitude * 10 + (text[i] - '0');
  if (i == firstDigit) return false;
  value = negative ? -magnitude : magnitude;
  text.remove_prefix(i);
  return true;
}

// On a mismatch the text is left as it was, so the caller may try something else.
bool takeSeparator(std::string_view& text, std::string_view separator) {
  if (text.substr(0, separator.size()) != separator) return false;
  text.remove_prefix(separator.size());
  return true;
}

// The whole word must fit the format: "7/2/5" as VertexTextureNormal gives v 7, t 2 and n 5, while
// "7/2" or "7/2/5x" fails. After a failure the corner may be partly filled, so it must be dropped.
bool parseCorner(std::string_view word, FaceFormat format, FaceCorner& corner) {
  bool ok = takeIndex(word, corner.v);
  switch (format) {
    case FaceFormat::Vertex:
      break;
    case FaceFormat::VertexTexture:
      ok = ok && takeSeparator(word, "/") && takeIndex(word, corner.t);
      break;
    case FaceFormat::VertexTextureNormal:
      ok = ok && takeSeparator(word, "/") && takeIndex(word, corner.t) && takeSeparator(word, "/") &&
           takeIndex(word, corner.n);
      break;
    case FaceFormat::VertexNormal:
      ok = ok && takeSeparator(word, "//") && takeIndex(word, corner.n);
      break;
  }
  return ok && word.empty();
}

FaceFormat formatOf(std::string_view word) {
  // Tested before the slashes are counted, because "3//5" also has two of them and would pass for
  // VertexTextureNormal. Words with more than two single slashes reach the default case and are
  // then refused by parseCorner().
  if (word.find("//") != std::string_view::npos) return FaceFormat::VertexNormal;
  switch (std::count(word.begin(), word.end(), '/')) {
    case 0: return FaceFormat::Vertex;
    case 1: return FaceFormat::VertexTexture;
    default: return FaceFormat::VertexTextureNormal;
  }
}

// The word must not be empty; splitWords() yields no empty ones.
bool looksNumeric(std::string_view word) {
  return std::isdigit(static_cast<unsigned char>(word.front())) || word.front() == '-' || word.front() == '+';
}

// The corners of a face line, all in the format of the first one. After
// three corners, a word that is not a number (a comment) ends the face.
Face readFace(std::string_view rest, std::string_view line) {
  const std::vector<std::string_view> words = splitWords(rest);
  Face face;
  if (!words.empty()) face.format = formatOf(words.front());
  for (size_t i = 0; i < words.size(); ++i) {
    FaceCorner corner;
    if (parseCorner(words[i], face.format, corner)) {
      face.corners.push_back(corner);
      continue;
    }
    // Each earlier word became a corner, so i is also the number of corners so far. "f 1 2 3
    // #quad" ends here with three, but "f 1 2 3 4/5" is fatal: its last word starts like a number
    // and does not fit the first one's format.
    if (i >= 3 && !looksNumeric(words[i])) break;
    FAIL(("glmFirstPass(): bad face vertex " + quoted(words[i]) + " in line " + quoted(line)).c_str());
  }
  // glmFirstPass() subtracts 2 from this size and addFace() reads corners 0 to 2, so both rely on
  // there being at least three.
  if (face.corners.size() < 3) FAIL(("glmFirstPass(): a face needs three vertices: " + quoted(line)).c_str());
  return face;
}

// Zero is refused as well: element 0 of the arrays is a filler, and setCorner() stores 0 for a
// missing texture coordinate or normal. With a count of 0 every index fails.
uint32_t checkedIndex(int64_t index, uint32_t count, const char* kind) {
  if (index < 1 || index > static_cast<int64_t>(count))
    FAIL(("glmReadData(): " + std::string(kind) + " index " + std::to_string(index) + " outside 1.." +
          std::to_string(count))
             .c_str());
  return static_cast<uint32_t>(index);
}

// ---------------------------------------------------------------- model ---

ObjGroup* findGroup(ObjModelData& model, const std::string& name) {
  for (ObjGroup& group : model.groups)
    if (group.name == name) return &group;
  return nullptr;
}

ObjGroup& groupNamed(ObjModelData& model, const std::string& name) {
  // A repeated name reopens its group instead of adding a second one. New groups go to the front,
  // so the latest one comes first in the list.
  if (ObjGroup* found = findGroup(model, name)) return *found;
  ObjGroup group;
  group.name = name;
  model.groups.push_front(std::move(group));
  addCount(model.numgroups, 1);
  return model.groups.front();
}

void releaseTextures(ObjModelData& model) {
  for (ObjMaterial& material : model.materials) {
    if (material.texture == nullptr) continue;
    CHECK(model.textureLoader != nullptr);
    model.textureLoader->releaseTexture(material.texture);
    // Cleared so that each texture is given back once, even when a later library, glmFreeModel()
    // or the destructor comes through here again.
    material.texture = nullptr;
  }
}

// Ends the process with status 1 after the handler has run, so callers need no path for a return.
[[noreturn]] void unknownToken(std::string_view word) {
  std::cout << "glmFirstPass(): Unknown token \"" << word << "\"." << std::endl;
  if (readerExitHandler != nullptr) readerExitHandler();
  std::exit(1);
}

// The library is looked up next to the OBJ file only through a '/'.
std::string libraryDirectory(const std::string& objPath) {
  // "models/a.obj" gives "models/", with the slash kept so that the name can be appended directly.
  // A path without a slash gives an empty directory.
  const size_t slash = objPath.rfind('/');
  return slash == std::string::npos ? std::string() : objPath.substr(0, slash + 1);
}

// ---------------------------------------------------------------- MTL -----

// " -s S T R name": the texture scale and the name after it; false when the
// text has any other shape.
bool parseScaledMapName(std::string_view rest, float scale[3], std::string_view& fileName) {
  std::string_view text = rest;
  // The blanks are matched exactly, including the one that splitStatement() leaves at the front. "
  // -s 2 3 1 wood.png" gives the scale 2, 3, 1 and the name "wood.png"; a doubled blank makes an
  // empty word and fails.
  if (!takeSeparator(text, " -s ")) return false;
  float values[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !takeSeparator(text, " ")) return false;
    const std::string_view word = text.substr(0, text.find(' '));
    size_t length = 0;
    if (!parseFloatPrefix(word, values[i], length) || length != word.size()) return false;
    text.remove_prefix(length);
  }
  if (!takeSeparator(text, " ")) return false;
  // Copied only once the whole shape has matched, so a failure leaves the caller's default scale
  // of 1 untouched.
  std::copy(values, values + 3, scale);
  fileName = text;
  return true;
}

void readTextureMap(ObjModelData& model, ObjMaterial& material, std::string_view word, std::string_view rest,
                    std::string_view line) {
  // Once a material has a map_Ka line, its later maps of other kinds are ignored. A map read
  // before that line is loaded first and then replaced by it.
  if (word == "map_Ka")
    material.ambientMapSeen = true;
  else if (material.ambientMapSeen)
    return;
  float scale[3] = {1.0f, 1.0f, 1.0f};
  std::string_view fileName;
  if (!parseScaledMapName(rest, scale, fileName)) {
    // All text after the first blank is the name, so names may contain blanks: " my wood.png"
    // gives "my wood.png". A line with nothing after its first word gives an empty name, which is
    // fatal below.
    const size_t blank = rest.find_first_of(" \t");
    fileName = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  }
  if (fileName.empty()) FAIL(("glmReadMTL(): no texture file name in line " + quoted(line)).c_str());
  CHECK(model.textureLoader != nullptr);
  // Built from the path of the OBJ file, not from that of the library, even when the library's
  // name includes a directory.
  const std::string path = pathDirectory(model.pathname) + std::string(fileName);
  // Taken before the previous one is given back, so a shared picture stays.
  Sprite* previous = material.texture;
  material.texture = model.textureLoader->loadTexture(path);
  material.textureFile = path;
  std::copy(scale, scale + 3, material.textureScale);
  if (previous != nullptr) model.textureLoader->releaseTexture(previous);
}

// Three components, or one that stands for all three ("Ks 0").
void readColour(std::string_view rest, float* colour, std::string_view line) {
  // "Ks 0.5" gives 0.5 three times. Two values are no short form: they go to readFloats(), which
  // fails on the missing third.
  if (splitWords(rest).size() != 1) {
    readFloats(rest, 3, colour, "glmReadMTL()", line);
    return;
  }
  readFloats(rest, 1, colour, "glmReadMTL()", line);
  colour[1] = colour[0];
  colour[2] = colour[0];
}

void readMaterialLine(ObjModelData& model, ObjMaterial& material, const Statement& s, std::string_view line) {
  switch (s.word[0]) {
    case 'N': {
      // For example, 250 in the file becomes 250 / 1000 * 128 = 32.
      float ns = 0.0f;
      readFloats(s.rest, 1, &ns, "glmReadMTL()", line);
      // Wavefront shininess runs to 1000, the GL exponent to 128.
      material.shininess = ns / 1000.0f * 128.0f;
      break;
    }
    case 'K': {
      if (s.word.size() < 2) break;
      // Other second letters leave this null, and the line is skipped without a message.
      float* colour = s.word[1] == 'd' ? material.diffuse
                      : s.word[1] == 'a' ? material.ambient
                      : s.word[1] == 's' ? material.specular
                                         : nullptr;
      if (colour != nullptr) readColour(s.rest, colour, line);
      break;
    }
    case 'm':
      readTextureMap(model, material, s.word, s.rest, line);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- OBJ -----

void countVertexLine(ObjModelData& model, std::string_view word) {
  // Lines whose word starts with "v" but has another second letter, such as "vp", end the program
  // here. This is why readVertexLine() has no fallback of its own.
  if (word.size() == 1)
    addCount(model.numvertices, 1);
  else if (word[1] == 'n')
    addCount(model.numnormals, 1);
  else if (word[1] == 't')
    addCount(model.numtexcoords, 1);
  else
    unknownToken(word);
}

void glmFirstPass(ObjModelData& model, const std::vector<std::string_view>& lines) {
  // Faces before the first group line belong here. The group is created even when no face uses it,
  // because glmReadData() starts by looking it up.
  ObjGroup* group = &groupNamed(model, "default");
  for (std::string_view line : lines) {
    const Statement s = splitStatement(line);
    if (s.word.empty()) continue;
    switch (s.word[0]) {
      case 'v':
        countVertexLine(model, s.word);
        break;
      case 'f': {
        // A face of k corners fans out into k - 2 triangles, so a quad counts as 2. addFace() must
        // store exactly as many.
        const size_t triangles = readFace(s.rest, line).corners.size() - 2;
        addCount(model.numtriangles, triangles);
        addCount(group->numtriangles, triangles);
        break;
      }
      case 'g':
        // The name is all the text after the word, leading blank included. glmReadData() looks it
        // up in the same form, so any trimming must be done in both places.
        group = &groupNamed(model, std::string(s.rest));
        break;
      case 'm':
        model.mtllibname = firstWord(s.rest);
        // Libraries are read during this pass, so the second pass can resolve material names even
        // when the library line comes after them in the file.
        glmReadMTL(model, model.mtllibname);
        break;
      default:
        break;
    }
  }
  for (ObjGroup& g : model.groups) {
    // The vector's size keeps the group's total while numtriangles returns to 0, to serve as the
    // fill position in storeTriangle().
    g.triangles.assign(g.numtriangles, 0);
    g.numtriangles = 0;
  }
}

// Next 1-based slot of an array holding count entries of the given width.
float* nextSlot(std::vector<float>& values, uint32_t& filled, uint32_t count, size_t width) {
  CHECK(filled < count);
  // Counting up before use leaves slot 0 empty, so an index from the file can be used without
  // subtracting 1. The first vertex lands in values[3] to values[5], which is why the arrays have
  // room for count + 1 entries.
  filled += 1;
  return &values[width * filled];
}

// How far the second pass has come. The counts give the next free slots and are also the base for
// negative indices; the material stays in force across group lines until another one is named.
struct ReadState {
  uint32_t numvertices = 0;
  uint32_t numnormals = 0;
  uint32_t numtexcoords = 0;
  uint32_t numtriangles = 0;
  uint32_t material = 0;
  ObjGroup* group = nullptr;
};

void readVertexLine(ObjModelData& model, ReadState& state, const Statement& s, std::string_view line) {
  if (s.word.size() == 1) {
    readFloats(s.rest, 3, nextSlot(model.vertices, state.numvertices, model.numvertices, 3), "glmReadData()", line);
  } else if (s.word[1] == 'n') {
    readFloats(s.rest, 3, nextSlot(model.normals, state.numnormals, model.numnormals, 3), "glmReadData()", line);
  } else if (s.word[1] == 't') {
    float* uv = nextSlot(model.texcoords, state.numtexcoords, model.numtexcoords, 2);
    readFloats(s.rest, 2, uv, "glmReadData()", line);
    // The second coordinate is turned over: 0.25 in the file is stored as 0.75.
    uv[1] = 1.0f - uv[1];
  }
}

// A negative index counts back from the last element of its kind read
// before the face (-1 is that element); one reaching before the first is
// an error like any index out of range.
uint32_t resolvedIndex(int64_t index, uint32_t readBefore, uint32_t count, const char* kind) {
  // Checked against the total of the whole file, so a positive index may refer to an element that
  // is defined after the face.
  if (index >= 0) return checkedIndex(index, count, kind);
  // With 8 vertices read so far, -1 gives 8 + 1 - 1 = 8 and -8 gives 1, while -9 gives 0 and is
  // fatal.
  const int64_t absolute = static_cast<int64_t>(readBefore) + 1 + index;
  if (absolute < 1)
    FAIL(("glmReadData(): " + std::string(kind) + " index " + std::to_string(index) + " reaches before the first, " +
          std::to_string(readBefore) + " read before this face")
             .c_str());
  return checkedIndex(absolute, count, kind);
}

void setCorner(const ObjModelData& model, const ReadState& state, const Face& face, const FaceCorner& corner,
               ObjTriangle& triangle, int slot) {
  const bool hasTexture = face.format == FaceFormat::VertexTexture || face.format == FaceFormat::VertexTextureNormal;
  const bool hasNormal = face.format == FaceFormat::VertexNormal || face.format == FaceFormat::VertexTextureNormal;
  triangle.vindices[slot] = resolvedIndex(corner.v, state.numvertices, model.numvertices, "vertex");
  // Valid indices start at 1, so 0 clearly marks a corner without this part.
  triangle.tindices[slot] =
      hasTexture ? resolvedIndex(corner.t, state.numtexcoords, model.numtexcoords, "texture coordinate") : 0;
  triangle.nindices[slot] = hasNormal ? resolvedIndex(corner.n, state.numnormals, model.numnormals, "normal") : 0;
}

void storeTriangle(ObjModelData& model, ReadState& state, const ObjTriangle& triangle) {
  CHECK(state.numtriangles < model.numtriangles);
  ObjGroup& group = *state.group;
  CHECK(group.numtriangles < group.triangles.size());
  model.triangles[state.numtriangles] = triangle;
  // The group stores the triangle's position in model.triangles, not a copy, so reordering that
  // array would break the groups.
  group.triangles[group.numtriangles] = state.numtriangles;
  group.numtriangles += 1;
  state.numtriangles += 1;
}

// A fan: every corner after the third makes a triangle with the first and
// the last corner of the previous triangle.
void addFace(ObjModelData& model, ReadState& state, const Face& face) {
  ObjTriangle triangle;
  for (int slot = 0; slot < 3; ++slot) setCorner(model, state, face, face.corners[slot], triangle, slot);
  storeTriangle(model, state, triangle);
  // Corners A B C D E become ABC, ACD and ADE: slot 0 is always A, and slot 1 takes the previous
  // triangle's slot 2. The winding of the face is kept, and only the new corner has to be
  // resolved.
  for (size_t k = 3; k < face.corners.size(); ++k) {
    ObjTriangle next;
    for (int slot : {0, 1}) {
      const int from = slot == 0 ? 0 : 2;
      next.vindices[slot] = triangle.vindices[from];
      next.tindices[slot] = triangle.tindices[from];
      next.nindices[slot] = triangle.nindices[from];
    }
    setCorner(model, state, face, face.corners[k], next, 2);
    storeTriangle(model, state, next);
    triangle = next;
  }
}

void glmReadData(ObjModelData& model, const std::vector<std::string_view>& lines) {
  ReadState state;
  state.group = findGroup(model, "default");
  CHECK(state.group != nullptr);
  for (std::string_view line : lines) {
    const Statement s = splitStatement(line);
    if (s.word.empty()) continue;
    switch (s.word[0]) {
      case 'v':
        readVertexLine(model, state, s, line);
        break;
      case 'f':
        addFace(model, state, readFace(s.rest, line));
        break;
      case 'g':
        // The first pass created a group for each of these names, so a failed lookup means that
        // the two passes read the line differently.
        state.group = findGroup(model, std::string(s.rest));
        CHECK(state.group != nullptr);
        // A group has a single material. The last group or material line that touches it decides,
        // also for the faces it already holds.
        state.group->material = state.material;
        break;
      case 'u':
        state.material = glmFindMaterial(model, firstWord(s.rest));
        state.group->material = state.material;
        break;
      default:
        break;
    }
  }
  // Vertices and triangles must come out exactly as counted, or the arrays would keep zero-filled
  // entries at their end.
  CHECK(state.numvertices == model.numvertices && state.numtriangles == model.numtriangles);
}

// ---------------------------------------------------------------- loader --

class SpriteTextureLoader : public ObjTextureLoader {
 public:
  Sprite* loadTexture(const std::string& path) override { return SpriteManager::createSprite(path, 1); }
  void releaseTexture(Sprite* texture) override { SpriteManager::releaseSprite(texture); }
};

}  // namespace

// One loader serves the whole process; it is built on the first call.
ObjTextureLoader& spriteTextureLoader() {
  static SpriteTextureLoader loader;
  return loader;
}

void setObjReaderExitHandler(FatalEndHandler handler) { readerExitHandler = handler; }

// Materials hold plain sprite pointers, so destroying the vector alone would not give the textures
// back.
ObjModelData::~ObjModelData() { releaseTextures(*this); }

std::unique_ptr<ObjModelData> glmReadOBJ(const std::string& filename, ObjTextureLoader& textures) {
  std::string text;
  const bool file = readWholeFile(filename, text);
  CHECK_MSG(file, ("glmReadOBJ() failed: can't open data file:" + filename).c_str());
  auto model = std::make_unique<ObjModelData>();
  model->pathname = filename;
  // The path and the loader must be set before the first pass, which may read a library and load
  // its pictures. The pointer is used again when the model is destroyed, so the loader must
  // outlive the model.
  model->textureLoader = &textures;
  const std::vector<std::string_view> lines = splitLines(text);
  glmFirstPass(*model, lines);
  // The extra entry is the unused slot 0. Widening to size_t first keeps the sum and the product
  // from wrapping at 32 bits. Normals and texture coordinates stay empty vectors when the file has
  // none.
  model->vertices.assign(3 * (size_t{model->numvertices} + 1), 0.0f);
  if (model->numnormals != 0) model->normals.assign(3 * (size_t{model->numnormals} + 1), 0.0f);
  if (model->numtexcoords != 0) model->texcoords.assign(2 * (size_t{model->numtexcoords} + 1), 0.0f);
  model->triangles.assign(model->numtriangles, ObjTriangle());
  glmReadData(*model, lines);
  return model;
}

void glmReadMTL(ObjModelData& model, const std::string& name) {
  const std::string path = libraryDirectory(model.pathname) + name;
  std::string text;
  const bool file = readWholeFile(path, text);
  CHECK_MSG(file, ("glmReadMTL() failed: can't open material file \"" + path + "\".").c_str());
  // A later library replaces the materials of an earlier one.
  releaseTextures(model);
  const std::vector<std::string_view> lines = splitLines(text);
  // Starts at 1 for the "default" material in slot 0, so a library with two materials gives three
  // entries.
  uint32_t count = 1;
  for (std::string_view line : lines) {
    const std::string_view word = splitStatement(line).word;
    if (!word.empty() && word[0] == 'n') addCount(count, 1);
  }
  // Sized once before any line is read, so the references handed to readMaterialLine() stay valid.
  model.materials.assign(count, ObjMaterial());
  model.nummaterials = count;
  model.materials[0].name = "default";
  uint32_t current = 0;
  for (std::string_view line : lines) {
    const Statement s = splitStatement(line);
    if (s.word.empty()) continue;
    // The same test as in the counting loop above; a difference would let current run past the
    // end. Lines before the first named material go to slot 0.
    if (s.word[0] == 'n') {
      current += 1;
      model.materials[current].name = firstWord(s.rest);
    } else {
      readMaterialLine(model, model.materials[current], s, line);
    }
  }
}

// The first material of that name wins, and an unknown name prints a message and gives 0. Without
// a library the list is empty and the result is still 0, so it does not prove that materials[0]
// exists.
uint32_t glmFindMaterial(const ObjModelData& model, const std::string& name) {
  for (size_t i = 0; i < model.materials.size(); ++i)
    if (model.materials[i].name == name) return static_cast<uint32_t>(i);
  std::cout << "glmFindMaterial():  can't find material \"" << name << "\"." << std::endl;
  return 0;
}

void glmFreeModel(ObjModelData& model) {
  // Must come before the materials are dropped, since they hold the only pointers to the textures
  // used here.
  releaseTextures(model);
  model.pathname.clear();
  model.mtllibname.clear();
  model.numvertices = model.numnormals = model.numtexcoords = 0;
  model.numfacetnorms = model.numtriangles = model.nummaterials = model.numgroups = 0;
  // Swapping with an empty vector lets the old storage go at once; clear() may keep the capacity.
  std::vector<float>().swap(model.vertices);
  std::vector<float>().swap(model.normals);
  std::vector<float>().swap(model.texcoords);
  std::vector<float>().swap(model.facetnorms);
  std::vector<ObjTriangle>().swap(model.triangles);
  std::vector<ObjMaterial>().swap(model.materials);
  model.groups.clear();
}

// ---------------------------------------------------------------- ObjModel

ObjModel::ObjModel(const std::string& parFilename, float scale, float weldTolerance) {
  CHECK(parFilename != "");
  // Adds one use to the cache entry; the destructor gives it back. Copying the bare index into
  // another object would upset that balance.
  cacheIndex = modelCache.acquire(parFilename, scale, weldTolerance);
}

ObjModel::~ObjModel() { modelCache.release(cacheIndex); }

bool ObjModel::collidesWithMove(Float3 first, Float3 second, Float3& result) {
  // Looked up on each call, because the cache's vector may move its entries when it grows; the
  // index stays valid, a reference to an entry does not.
  const ObjModelData* model = modelCache.getEntry(cacheIndex).data.get();
  CHECK(model);
  // glmReadOBJ() does not fill the facet normals, so data straight from the reader stops here;
  // they must be computed before the first collision test.
  CHECK_AS(!model->facetnorms.empty(), "model->facetnorms");
  return modelSegmentHit(*model, first, second, result);
}

void ObjModel::draw() { modelCache.draw(cacheIndex); }
