/*
 * Carries a cube type's lasting properties between live types and world file records. A record is
 * six names, each a length followed by its bytes, then one byte for each of four options. The
 * reading and writing code must keep the same field order, because nothing in the record labels
 * its fields.
 */
#include "world/CubeTypeDescription.h"

#include "world/CubeTypeManager.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

namespace {

// All `length` bytes are consumed even if the name ends sooner, so the next field is read from the
// right place. Eight bytes holding "ab", a zero and five more give "ab", which is written back
// with length 2.
std::string readName(WorldFileReader& reader) {
  int32_t length = reader.readCount(1, "a cube type name length is negative or beyond the file end");
  // The extra byte holds the terminator, so even a name of length 0 has a valid buffer.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  reader.readBytes(buffer.data(), static_cast<size_t>(length));
  buffer[static_cast<size_t>(length)] = '\0';
  // The name ends at its first zero byte, as a terminated buffer does.
  return std::string(buffer.data());
}

}  // namespace

CubeTypeDescription CubeTypeDescription::of(const CubeType& type) {
  CubeTypeDescription d;
  d.names = type.textureNames;
  d.textureRepeat = type.textureRepeat;
  d.textureFullScale = type.textureFullScale;
  d.textureFixedOffset = type.textureFixedOffset;
  d.collidable = type.collidable;
  return d;
}

CubeTypeDescription CubeTypeDescription::read(WorldFileReader& reader) {
  CubeTypeDescription d;
  for (std::string& name : d.names) name = readName(reader);
  // This order is the file's order of the option bytes; the list in write must match it.
  bool* options[4] = {&d.textureRepeat, &d.textureFullScale, &d.textureFixedOffset, &d.collidable};
  // Any nonzero byte counts as true, and write turns it into 1.
  for (bool* option : options) *option = reader.readByte() != 0;
  return d;
}

// The length counts bytes and no terminator is written.
void CubeTypeDescription::write(WorldFileWriter& writer) const {
  for (const std::string& name : names) {
    writer.writeInt32(static_cast<int32_t>(name.size()));
    writer.writeBytes(name.data(), name.size());
  }
  for (bool option : {textureRepeat, textureFullScale, textureFixedOffset, collidable})
    writer.writeByte(option ? 1 : 0);
}

bool CubeTypeDescription::operator==(const CubeTypeDescription& other) const {
  return names == other.names && textureRepeat == other.textureRepeat && textureFullScale == other.textureFullScale &&
         textureFixedOffset == other.textureFixedOffset && collidable == other.collidable;
}

// Peeks at the types, so describing them does not mark them as used this frame.
std::vector<CubeTypeDescription> describeCubeTypes(const CubeTypeManager& types) {
  std::vector<CubeTypeDescription> all;
  for (int i = 0; i < types.getNbCubeType(); ++i) all.push_back(CubeTypeDescription::of(types.peekCubeType(i)));
  return all;
}
