/*
 * Turns the bytes of a voxel model file into models, a palette and placements. VoxFile::read
 * clears its output and runs one Reader, whose readAll checks the header and hands the children of
 * the MAIN chunk, in file order, to a reading method chosen by id. Models and colours go straight
 * into the VoxFile, while scene nodes and hidden layers wait in Chunks, because a node may name a
 * node, layer or model that comes later in the file. Once the chunks are read, walkScene follows
 * the nodes down from node 0 and adds a placement for each shape it reaches. A failure sets the
 * error text and passes back up as false.
 */
#include "voxel/VoxFile.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

// A chunk's id as the four characters of the file.
constexpr uint32_t chunkId(const char (&name)[5]) {
  // The first letter goes into the lowest byte, as ByteSpan::u32 reads it, so that ids compare as
  // plain numbers: "MAIN" is 0x4E49414D. The array of five is four letters and the closing zero,
  // so a name of another length does not compile.
  return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

const uint32_t MAIN = chunkId("MAIN");
const uint32_t PACK = chunkId("PACK");
const uint32_t SIZE = chunkId("SIZE");
const uint32_t XYZI = chunkId("XYZI");
const uint32_t RGBA = chunkId("RGBA");
const uint32_t NTRN = chunkId("nTRN");
const uint32_t NGRP = chunkId("nGRP");
const uint32_t NSHP = chunkId("nSHP");
const uint32_t LAYR = chunkId("LAYR");

// The attribute value that hides a node or a layer.
bool isHidden(const std::map<std::string, std::string>& attributes) {
  // A missing attribute or a value other than exactly "1" leaves the node or layer shown.
  const auto found = attributes.find("_hidden");
  return found != attributes.end() && found->second == "1";
}

// Longest key or value of a scene node's attributes that means anything;
// longer ones are skipped unread.
constexpr uint32_t MAX_USED_TEXT = 64;

// Reads little-endian values from a span of bytes; the first read past the
// end marks the reader failed and gives zeros from then on.
class ByteSpan {
 public:
  // The span keeps the pointer and copies no bytes, so the file's bytes must outlive it.
  // fileOffset is where its first byte lies in the file and serves the error messages only.
  ByteSpan(const uint8_t* data_, size_t size_, size_t fileOffset_)
      : data(data_), size(size_), fileOffset(fileOffset_) {}

  // Cannot wrap below zero, since take moves the position only after checking that the bytes are
  // there.
  size_t remaining() const { return size - position; }
  bool failed() const { return bad; }
  size_t offsetInFile() const { return fileOffset + position; }

  bool take(size_t n, const uint8_t*& out) {
    // Compares with what remains instead of adding n to the position, a sum that a huge n could
    // wrap. A failed take leaves `out` and the position as they were.
    if (bad || n > remaining()) {
      bad = true;
      return false;
    }
    out = data + position;
    position += n;
    return true;
  }
  // Put together byte by byte, so the result does not depend on the byte order of the machine. A
  // zero may be a real value or a failed read; only failed() tells them apart.
  uint32_t u32() {
    const uint8_t* p = nullptr;
    if (!take(4, p)) return 0;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  int32_t i32() {
    const uint32_t v = u32();
    int32_t s;
    // Copies the bits unchanged, so FF FF FF FF in the file gives -1.
    std::memcpy(&s, &v, 4);
    return s;
  }
  // A text of the scene chunks: its byte count, then its bytes. Texts
  // longer than `keep` bytes are skipped and give "".
  std::string text(uint32_t keep) {
    const uint32_t n = u32();
    const uint8_t* p = nullptr;
    // The whole text is taken even when it is too long to keep, so that the next read starts right
    // after it.
    if (!take(n, p)) return "";
    return n <= keep ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
  }

 private:
  const uint8_t* data;
  size_t size;
  size_t fileOffset;
  size_t position = 0;
  bool bad = false;
};

// A scene node's attributes: the pairs whose key means something here.
using Attributes = std::map<std::string, std::string>;

// Leaves the reader just behind the attributes, which the callers rely on to read the fields that
// follow. With 20 bytes left, at most 20 / 8 = 2 pairs are accepted, which also bounds the loop
// for a wild count.
bool readAttributes(ByteSpan& in, Attributes& attributes) {
  const uint32_t count = in.u32();
  // Each pair takes at least its two lengths.
  if (in.failed() || count > in.remaining() / 8) return false;
  for (uint32_t i = 0; i < count && !in.failed(); ++i) {
    std::string key = in.text(MAX_USED_TEXT);
    std::string value = in.text(MAX_USED_TEXT);
    // A key that was too long arrives here as "" and its pair is dropped, while a value that was
    // too long is stored as "". Of two pairs with one key, the later wins.
    if (!key.empty()) attributes[key] = value;
  }
  return !in.failed();
}

// A whole decimal number of the attribute texts, within +-limit.
bool parseInteger(const char*& p, int64_t limit, int64_t& value) {
  while (*p == ' ') ++p;
  // Skips leading spaces and leaves p behind the last digit, so repeated calls read a list: "10 -4
  // 7" gives 10, -4 and 7.
  const char* start = p;
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  // The length includes the sign and leading zeros. At most 12 characters are converted, which
  // fits an int64_t, so strtoll cannot overflow before the limit is tested.
  if (p - start > 12) return false;
  value = std::strtoll(start, nullptr, 10);
  return value >= -limit && value <= limit;
}

struct TransformNode {
  // No node can have the id -1, as nodeIdIsNew refuses negative ids.
  int32_t child = -1;
  // Hidden itself, or its layer is: nothing below it is shown.
  bool hidden = false;
  // Kept as an id and looked up in hiddenLayers during the walk, because the LAYR chunk may come
  // after this node.
  int32_t layer = -1;
  // This turn, the identity, and the zero translation stay in force when the node has no frame or
  // its frame lacks the attribute.
  VoxTurn turn;
  std::array<int64_t, 3> translation{{0, 0, 0}};
};
struct GroupNode {
  std::vector<int32_t> children;
};
struct ShapeNode {
  int32_t model = -1;
};

// Everything read from the chunks, before the scene is walked.
struct Chunks {
  // The three kinds of node share one set of ids. nodeIdIsNew keeps an id from being in two of
  // these maps, so the order in which walkNode searches them does not matter.
  std::map<int32_t, TransformNode> transforms;
  std::map<int32_t, GroupNode> groups;
  std::map<int32_t, ShapeNode> shapes;
  std::set<int32_t> hiddenLayers;
  // Set from a SIZE chunk until the XYZI chunk that uses it; pendingSize means something only
  // while this is set.
  bool hasPendingSize = false;
  Int3 pendingSize;
};

// Reads one file: the chunks and the visit count are not reset, so a second file needs a new
// Reader. It holds references to the caller's file and error text.
class Reader {
 public:
  Reader(const uint8_t* data_, size_t size_, VoxFile& file_, std::string& error_)
      : data(data_), size(size_), file(file_), error(error_) {}

  bool readAll();

 private:
  // Returns false in every case, so that a caller can report and leave in one statement. The
  // offset counts from the start of the file.
  bool fail(size_t offset, const std::string& what) {
    error = "byte " + std::to_string(offset) + ": " + what;
    return false;
  }
  bool readChunk(uint32_t id, ByteSpan content, size_t chunkOffset);
  bool readSize(ByteSpan& in, size_t at);
  bool readVoxels(ByteSpan& in, size_t at);
  bool readPalette(ByteSpan& in, size_t at);
  bool readTransform(ByteSpan& in, size_t at);
  bool readGroup(ByteSpan& in, size_t at);
  bool readShape(ByteSpan& in, size_t at);
  bool readLayer(ByteSpan& in, size_t at);
  bool nodeIdIsNew(int32_t id, size_t at);
  bool walkScene();
  bool walkNode(int32_t id, const VoxTurn& turn, const std::array<int64_t, 3>& translation, int depth,
                std::set<int32_t>& path);

  const uint8_t* data;
  size_t size;
  VoxFile& file;
  std::string& error;
  Chunks chunks;
  // Nodes walked so far: a scene whose nodes share children could
  // otherwise ask for more walks than there are atoms.
  int64_t visits = 0;
};

bool Reader::readAll() {
  // The size is tested first, so that memcmp does not read past a short file.
  if (size < 8 || std::memcmp(data, "VOX ", 4) != 0)
    return fail(0, "not a voxel model (it does not start with \"VOX \")");
  // Begins behind the tag and the four bytes after it, which are not looked at; the 8 keeps the
  // offsets counted from the start of the file.
  ByteSpan top(data + 8, size - 8, 8);
  const uint32_t id = top.u32();
  const uint32_t contentBytes = top.u32();
  const uint32_t childBytes = top.u32();
  if (top.failed() || id != MAIN) return fail(8, "the file holds no MAIN chunk");
  const uint8_t* skipped = nullptr;
  // The content of MAIN itself is passed over, since its children begin after it.
  if (!top.take(contentBytes, skipped)) return fail(12, "the MAIN chunk is longer than the file");
  const uint8_t* children = nullptr;
  const size_t childrenOffset = top.offsetInFile();
  if (!top.take(childBytes, children)) return fail(16, "the MAIN chunk's children run past the end of the file");

  ByteSpan list(children, childBytes, childrenOffset);
  // Each pass takes a header of 12 bytes or fails, so the loop ends. Bytes behind MAIN's children
  // are outside the list and ignored.
  while (list.remaining() > 0) {
    const size_t at = list.offsetInFile();
    const uint32_t childId = list.u32();
    const uint32_t n = list.u32();
    const uint32_t m = list.u32();
    if (list.failed()) return fail(at, "a chunk header is cut short");
    const uint8_t* content = nullptr;
    const size_t contentOffset = list.offsetInFile();
    const uint8_t* grandChildren = nullptr;
    // The two lengths are checked one after the other, so their sum cannot wrap. Taking both here
    // puts the list at the next header, whatever the chunk's reader leaves unread.
    if (!list.take(n, content) || !list.take(m, grandChildren))
      return fail(at, "a chunk runs past the end of its parent");
    if (!readChunk(childId, ByteSpan(content, n, contentOffset), at)) return false;
  }
  if (chunks.hasPendingSize) return fail(size, "the last model's SIZE has no XYZI chunk");
  if (file.models.empty()) return fail(size, "the file holds no model (no SIZE and XYZI chunks)");
  if (!file.hasPalette) file.palette = VoxFile::defaultPalette();
  // Layers alone do not make a scene; one node of any kind does.
  file.hasScene = !chunks.transforms.empty() || !chunks.groups.empty() || !chunks.shapes.empty();
  if (!file.hasScene) {
    // The first model as it lies: its centre where its centre is.
    VoxPlacement placement;
    // Cancels the centring of a placed model: with a side of 5 the centre cell is 2, so the voxel
    // at 4 lies 2 from it and lands on 4 again.
    for (int a = 0; a < 3; ++a) placement.translation[a] = file.models[0].size[a] / 2;
    file.placements.push_back(placement);
    return true;
  }
  return walkScene();
}

bool Reader::readChunk(uint32_t id, ByteSpan content, size_t at) {
  if (id == SIZE) return readSize(content, at);
  if (id == XYZI) return readVoxels(content, at);
  if (id == RGBA) return readPalette(content, at);
  if (id == NTRN) return readTransform(content, at);
  if (id == NGRP) return readGroup(content, at);
  if (id == NSHP) return readShape(content, at);
  if (id == LAYR) return readLayer(content, at);
  if (id == PACK && content.remaining() < 4) return fail(at, "the PACK chunk is cut short");
  // PACK (its count is the SIZE and XYZI pairs that follow), materials,
  // cameras and notes change nothing here.
  return true;
}

bool Reader::readSize(ByteSpan& in, size_t at) {
  if (chunks.hasPendingSize) return fail(at, "two SIZE chunks without an XYZI chunk between them");
  Int3 s;
  for (int a = 0; a < 3; ++a) {
    // Read as signed, so a side of 2^31 or more turns negative and is refused below.
    const int32_t side = in.i32();
    if (in.failed()) return fail(at, "the SIZE chunk is cut short");
    if (side < 1 || side > VoxFile::MAX_MODEL_SIDE)
      return fail(at, "a model side of " + std::to_string(side) + " (sides are 1 to " +
                          std::to_string(VoxFile::MAX_MODEL_SIDE) + ")");
    s[a] = side;
  }
  // Set only when all three sides are valid.
  chunks.hasPendingSize = true;
  chunks.pendingSize = s;
  return true;
}

bool Reader::readVoxels(ByteSpan& in, size_t at) {
  if (!chunks.hasPendingSize) return fail(at, "an XYZI chunk without a SIZE chunk before it");
  chunks.hasPendingSize = false;
  const uint32_t count = in.u32();
  // Dividing avoids a product that wraps: 0x40000001 voxels times 4 would be 4 in 32 bits. It also
  // bounds the reserve below by the bytes really present.
  if (in.failed() || count > in.remaining() / 4)
    return fail(at, "the XYZI chunk counts " + std::to_string(count) + " voxels but holds fewer");
  VoxModel model;
  model.size = chunks.pendingSize;
  model.voxels.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = nullptr;
    // Cannot fail, as the count was checked against the remaining bytes, so p is set.
    in.take(4, p);
    const VoxVoxel voxel{p[0], p[1], p[2], p[3]};
    // Tested before the colour, so even an entry of colour 0 must lie inside the model.
    if (voxel.x >= model.size.x() || voxel.y >= model.size.y() || voxel.z >= model.size.z())
      return fail(at, "voxel " + std::to_string(i) + " at (" + std::to_string(voxel.x) + ", " +
                          std::to_string(voxel.y) + ", " + std::to_string(voxel.z) + ") lies outside its model's size");
    // Colour 0 is no voxel.
    if (voxel.colour != 0) model.voxels.push_back(voxel);
  }
  file.models.push_back(std::move(model));
  return true;
}

bool Reader::readPalette(ByteSpan& in, size_t at) {
  const uint8_t* p = nullptr;
  if (!in.take(256 * 4, p)) return fail(at, "the RGBA chunk holds fewer than 256 colours");
  // The file's colour i is the palette's index i + 1; its last one is unused.
  for (int i = 0; i < 255; ++i) file.palette[i + 1] = VoxColour{p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3]};
  // Keeps readAll from putting the default palette over this one. A second RGBA chunk would
  // replace the first.
  file.hasPalette = true;
  return true;
}

bool Reader::nodeIdIsNew(int32_t id, size_t at) {
  if (id < 0) return fail(at, "a scene node has the negative id " + std::to_string(id));
  if (chunks.transforms.count(id) || chunks.groups.count(id) || chunks.shapes.count(id))
    return fail(at, "two scene nodes have the id " + std::to_string(id));
  return true;
}

bool Reader::readTransform(ByteSpan& in, size_t at) {
  const int32_t id = in.i32();
  Attributes attributes;
  if (!readAttributes(in, attributes)) return fail(at, "the nTRN chunk is cut short");
  TransformNode node;
  node.child = in.i32();
  // Read only to move on to the layer.
  in.i32();  // reserved
  node.layer = in.i32();
  node.hidden = isHidden(attributes);
  const uint32_t frames = in.u32();
  // One test covers all the fields above, since a failed reader stays failed.
  if (in.failed()) return fail(at, "the nTRN chunk is cut short");
  if (!nodeIdIsNew(id, at)) return false;
  // An animated transform shows its first frame.
  Attributes frame;
  // Later frames stay unread, which does no harm because the span ends with this chunk.
  if (frames > 0 && !readAttributes(in, frame)) return fail(at, "the nTRN chunk's frame is cut short");
  const auto rotation = frame.find("_r");
  if (rotation != frame.end()) {
    const char* p = rotation->second.c_str();
    int64_t byte = 0;
    // The text must be one number with nothing behind it, and fromByte must accept that number as
    // a turn.
    if (!parseInteger(p, 255, byte) || *p != '\0' || !VoxTurn::fromByte(static_cast<int>(byte), node.turn))
      return fail(at, "node " + std::to_string(id) + ": the rotation \"" + rotation->second + "\" is no turn");
  }
  const auto translation = frame.find("_t");
  if (translation != frame.end()) {
    const char* p = translation->second.c_str();
    for (int a = 0; a < 3; ++a)
      if (!parseInteger(p, VoxFile::MAX_TRANSLATION, node.translation[a]))
        return fail(at, "node " + std::to_string(id) + ": the translation \"" + translation->second +
                            "\" is not three whole numbers within " + std::to_string(VoxFile::MAX_TRANSLATION));
    while (*p == ' ') ++p;
    // Anything left after three numbers, such as a fourth one, is refused.
    if (*p != '\0')
      return fail(at, "node " + std::to_string(id) + ": the translation \"" + translation->second +
                          "\" is not three whole numbers");
  }
  chunks.transforms[id] = node;
  return true;
}

bool Reader::readGroup(ByteSpan& in, size_t at) {
  const int32_t id = in.i32();
  Attributes attributes;
  if (!readAttributes(in, attributes)) return fail(at, "the nGRP chunk is cut short");
  const uint32_t count = in.u32();
  if (in.failed() || count > in.remaining() / 4) return fail(at, "the nGRP chunk is cut short");
  if (!nodeIdIsNew(id, at)) return false;
  GroupNode node;
  node.children.reserve(count);
  // The children are only ids here; walkNode finds out whether they exist.
  for (uint32_t i = 0; i < count; ++i) node.children.push_back(in.i32());
  chunks.groups[id] = std::move(node);
  return true;
}

bool Reader::readShape(ByteSpan& in, size_t at) {
  const int32_t id = in.i32();
  Attributes attributes;
  if (!readAttributes(in, attributes)) return fail(at, "the nSHP chunk is cut short");
  const uint32_t count = in.u32();
  if (in.failed()) return fail(at, "the nSHP chunk is cut short");
  if (count == 0) return fail(at, "shape node " + std::to_string(id) + " shows no model");
  // An animated shape shows its first model.
  ShapeNode node;
  // Checked against the number of models in walkNode, as more models may still follow in the file.
  node.model = in.i32();
  Attributes modelAttributes;
  if (!readAttributes(in, modelAttributes)) return fail(at, "the nSHP chunk is cut short");
  if (!nodeIdIsNew(id, at)) return false;
  chunks.shapes[id] = node;
  return true;
}

bool Reader::readLayer(ByteSpan& in, size_t at) {
  const int32_t id = in.i32();
  Attributes attributes;
  if (!readAttributes(in, attributes)) return fail(at, "the LAYR chunk is cut short");
  // Only hidden layers are remembered, so a layer without a LAYR chunk counts as shown.
  if (isHidden(attributes)) chunks.hiddenLayers.insert(id);
  return true;
}

bool Reader::walkScene() {
  // The scene starts at transform node 0.
  if (!chunks.transforms.count(0)) return fail(size, "the scene has no root (transform node 0)");
  // The ids from the root down to the node being walked, not all nodes seen.
  std::set<int32_t> path;
  if (!walkNode(0, VoxTurn(), {{0, 0, 0}}, 0, path)) return false;
  // A scene whose every shape is hidden ends here as a failure, not as an empty result.
  if (file.placements.empty()) return fail(size, "the scene shows no model");
  return true;
}

// Walks depth first, carrying the turn and translation gathered from the parents; a shape turns
// them into a placement.
bool Reader::walkNode(int32_t id, const VoxTurn& turn, const std::array<int64_t, 3>& translation, int depth,
                      std::set<int32_t>& path) {
  const std::string node = "scene node " + std::to_string(id);
  if (depth > VoxFile::MAX_SCENE_DEPTH)
    return fail(size, "the scene nests deeper than " + std::to_string(VoxFile::MAX_SCENE_DEPTH) + " nodes");
  if (++visits > VoxFile::MAX_SCENE_VISITS)
    return fail(size, "the scene walks more than " + std::to_string(VoxFile::MAX_SCENE_VISITS) + " nodes");
  // The insert fails only when the id is already on the way down from the root, which is a loop.
  // Ids are erased on leaving, so two branches may share a node.
  if (!path.insert(id).second) return fail(size, node + " contains itself");
  bool ok = true;
  if (const auto transform = chunks.transforms.find(id); transform != chunks.transforms.end()) {
    if (transform->second.hidden || chunks.hiddenLayers.count(transform->second.layer)) {
      // Without this erase, a second way to the hidden node would be taken for a loop.
      path.erase(id);
      return true;
    }
    // The node's own turn and move, inside those of its parents.
    const std::array<int64_t, 3> moved = turn.apply(transform->second.translation);
    // A point v below this node goes to turn(own turn(v) + own move) + translation, so the move is
    // turned by the parents but not by the node itself. Limits on depth and on each move keep the
    // sums below 2^27.
    std::array<int64_t, 3> sum;
    for (int a = 0; a < 3; ++a) sum[a] = translation[a] + moved[a];
    ok = walkNode(transform->second.child, turn.after(transform->second.turn), sum, depth + 1, path);
  } else if (const auto group = chunks.groups.find(id); group != chunks.groups.end()) {
    for (int32_t child : group->second.children) {
      ok = walkNode(child, turn, translation, depth + 1, path);
      // Stops at the first failure, so a later child cannot replace its error text.
      if (!ok) break;
    }
  } else if (const auto shape = chunks.shapes.find(id); shape != chunks.shapes.end()) {
    const int32_t model = shape->second.model;
    if (model < 0 || static_cast<size_t>(model) >= file.models.size())
      ok = fail(size, node + " shows model " + std::to_string(model) + ", but the file holds " +
                          std::to_string(file.models.size()));
    else if (file.placements.size() >= static_cast<size_t>(VoxFile::MAX_PLACEMENTS))
      ok = fail(size, "the scene places more than " + std::to_string(VoxFile::MAX_PLACEMENTS) + " models");
    else
      file.placements.push_back(VoxPlacement{model, turn, translation});
  } else {
    // Reached also by a child id of -1.
    ok = fail(size, node + " does not exist");
  }
  path.erase(id);
  return ok;
}

}  // namespace

bool VoxTurn::fromByte(int byte, VoxTurn& turn) {
  const int first = byte & 3;
  const int second = (byte >> 2) & 3;
  if (first == 3 || second == 3 || first == second) return false;
  // The three indices add up to 3, which gives the last one. Byte 17 has first 1, second 0 and so
  // third 2, with bit 4 set: it turns (x, y, z) into (-y, x, z).
  turn.axis = {{first, second, 3 - first - second}};
  for (int row = 0; row < 3; ++row) turn.sign[row] = (byte >> (4 + row)) & 1 ? -1 : 1;
  return true;
}

VoxTurn VoxTurn::after(const VoxTurn& inner) const {
  // (this * inner) v: row i takes inner's row axis[i].
  VoxTurn turn;
  for (int i = 0; i < 3; ++i) {
    // Applying the turn (-y, x, z) after itself gives axes 0, 1, 2 and signs -1, -1, 1, the half
    // turn (-x, -y, z).
    turn.axis[i] = inner.axis[axis[i]];
    turn.sign[i] = sign[i] * inner.sign[axis[i]];
  }
  return turn;
}

std::array<int64_t, 3> VoxTurn::apply(const std::array<int64_t, 3>& v) const {
  return {{sign[0] * v[axis[0]], sign[1] * v[axis[1]], sign[2] * v[axis[2]]}};
}

bool VoxFile::read(const uint8_t* data, size_t size, VoxFile& file, std::string& error) {
  // Models are appended while reading, so those of an earlier read must go first.
  file = VoxFile();
  error.clear();
  Reader reader(data, size, file, error);
  if (reader.readAll()) return true;
  // Drops the models and placements read before the failure.
  file = VoxFile();
  return false;
}

const std::array<VoxColour, 256>& VoxFile::defaultPalette() {
  // Index 0 is no colour; 1 to 215 the 6 x 6 x 6 cube of the steps FF, CC,
  // 99, 66, 33, 00 (red slowest, blue fastest) without black; then ramps of
  // ten values (EE, DD, BB, AA, 88, 77, 55, 44, 22, 11) of red, green, blue
  // and grey.
  static const std::array<VoxColour, 256> palette = [] {
    // Starts as zeros, which is what index 0 keeps.
    std::array<VoxColour, 256> colours{};
    int index = 1;
    for (int r = 5; r >= 0; --r)
      for (int g = 5; g >= 0; --g)
        for (int b = 5; b >= 0; --b)
          if (r + g + b > 0)
            colours[index++] = VoxColour{static_cast<uint8_t>(r * 0x33), static_cast<uint8_t>(g * 0x33),
                                         static_cast<uint8_t>(b * 0x33), 255};
    const uint8_t ramp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    for (int channel = 0; channel < 4; ++channel)
      for (uint8_t v : ramp) {
        VoxColour c{0, 0, 0, 255};
        // Channel 3 sets all three parts, which gives the greys.
        if (channel == 0 || channel == 3) c.r = v;
        if (channel == 1 || channel == 3) c.g = v;
        if (channel == 2 || channel == 3) c.b = v;
        colours[index++] = c;
      }
    return colours;
  }();
  return palette;
}
