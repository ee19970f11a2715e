/*
 * Turns a list of region changes into one flat run of bytes and rebuilds the list from it. Encoder
 * appends each value's bytes to a growing vector; Decoder walks the same bytes with a position
 * that only moves forward. The bytes carry no field names or tags, so each put function and its
 * get counterpart must handle the same fields, of the same types, in the same order. Lists are
 * preceded by their 64-bit length, which the decoder checks against the bytes left before it makes
 * room for the items.
 */
#include "editor/RegionChangeCoding.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace {

class Encoder {
 public:
  template <typename T>
  void put(const T& value) {
    // Copying raw bytes is only valid for types without owned memory; a vector here would store
    // its pointers, not its items.
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void putPoints(const Float3* points, size_t count) {
    const auto* p = reinterpret_cast<const uint8_t*>(points);
    bytes.insert(bytes.end(), p, p + count * sizeof(Float3));
  }
  void putLists(const ShadowTriangleLists& lists) {
    // All face counts come before any points, so that the decoder knows every size before it asks
    // for storage.
    for (size_t f = 0; f < ShadowTriangleLists::NB_FACES; ++f) put(static_cast<uint64_t>(lists[f].size()));
    for (size_t f = 0; f < ShadowTriangleLists::NB_FACES; ++f) putPoints(lists[f].data(), lists[f].size());
  }
  // The shadow lists vary in length and go through putLists; the other fields are copied as they
  // are. A field added here needs the same place in getZone.
  void putZone(const CubeZone& zone) {
    put(zone.center);
    put(zone.size);
    put(zone.cubeTypeIndex);
    put(zone.reserved);
    put(zone.identity);
    put(zone.faceAwayFromLight);
    putLists(zone.shadowTriangles);
  }
  void putObject(const CustomObject& object) {
    put(object.position);
    put(object.id);
    put(object.localVariable1);
    put(object.localVariable2);
    put(object.serial);
  }
  template <typename T, typename PutItem>
  void putPlaced(const std::vector<RegionChange::Placed<T>>& list, PutItem putItem) {
    put(static_cast<uint64_t>(list.size()));
    for (const auto& placed : list) {
      // The index is widened to 64 bits, as the counts are, so getPlaced must read a uint64_t and
      // not a size_t.
      put(static_cast<uint64_t>(placed.index));
      putItem(placed.item);
    }
  }
  void putShadows(const std::vector<RegionChange::Shadows>& list) {
    put(static_cast<uint64_t>(list.size()));
    for (const RegionChange::Shadows& s : list) {
      put(s.zone);
      put(s.faceAwayFromLight);
      putLists(s.lists);
    }
  }

  std::vector<uint8_t> bytes;
};

class Decoder {
 public:
  // Keeps a reference only, so the bytes must outlive the decoder.
  explicit Decoder(const std::vector<uint8_t>& bytes_) : bytes(bytes_) {}

  template <typename T>
  bool get(T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");
    // The position never passes the end, so the subtraction can't wrap. A failed read leaves both
    // the value and the position as they were.
    if (bytes.size() - at < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  // A count of items of at least `itemBytes` bytes each that the rest can hold.
  bool getCount(size_t& count, size_t itemBytes) {
    uint64_t n = 0;
    // Dividing the rest avoids the overflow that n * itemBytes could have with a damaged count.
    // With 160 bytes left and 16 per item, 10 passes and 11 is refused.
    if (!get(n) || n > (bytes.size() - at) / itemBytes) return false;
    count = static_cast<size_t>(n);
    return true;
  }
  bool getLists(ShadowTriangleLists& lists) {
    std::array<size_t, ShadowTriangleLists::NB_FACES> counts{};
    size_t total = 0;
    for (size_t& count : counts) {
      if (!getCount(count, sizeof(Float3))) return false;
      total += count;
    }
    // Each count was checked alone, but together they may still ask for more points than remain.
    // This check covers the unchecked copies below.
    if (total > (bytes.size() - at) / sizeof(Float3)) return false;
    // The lambda reads on from the shared position, so the faces must be filled in ascending
    // order, as putLists wrote them. The points are constructed in place in the storage handed
    // over.
    lists.assignFaces(counts, [&](size_t face, Float3* storage) {
      for (size_t i = 0; i < counts[face]; ++i) {
        Float3 point;
        std::memcpy(&point, bytes.data() + at, sizeof(Float3));
        at += sizeof(Float3);
        new (storage + i) Float3(point);
      }
    });
    return true;
  }
  bool getZone(CubeZone& zone) {
    return get(zone.center) && get(zone.size) && get(zone.cubeTypeIndex) && get(zone.reserved) && get(zone.identity) &&
           get(zone.faceAwayFromLight) && getLists(zone.shadowTriangles);
  }
  bool getObject(CustomObject& object) {
    return get(object.position) && get(object.id) && get(object.localVariable1) && get(object.localVariable2) &&
           get(object.serial);
  }
  template <typename T, typename GetItem>
  bool getPlaced(std::vector<RegionChange::Placed<T>>& list, GetItem getItem) {
    size_t count = 0;
    // 16 bytes is a lower bound for the index and its item. It limits what reserve can be made to
    // allocate; a bound above the real size could refuse valid records.
    if (!getCount(count, sizeof(uint64_t) * 2)) return false;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      uint64_t index = 0;
      RegionChange::Placed<T> placed{0, T()};
      if (!get(index) || !getItem(placed.item)) return false;
      placed.index = static_cast<size_t>(index);
      list.push_back(std::move(placed));
    }
    return true;
  }
  bool getShadows(std::vector<RegionChange::Shadows>& list) {
    size_t count = 0;
    // Again a lower bound, 56 bytes per entry, to be kept no larger than the smallest entry
    // putShadows can write.
    if (!getCount(count, sizeof(uint64_t) * 7)) return false;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      RegionChange::Shadows s;
      if (!get(s.zone) || !get(s.faceAwayFromLight) || !getLists(s.lists)) return false;
      list.push_back(std::move(s));
    }
    return true;
  }
  bool atEnd() const { return at == bytes.size(); }

 private:
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
};

}  // namespace

std::vector<uint8_t> encodeRegionChanges(const std::vector<RegionChange>& changes) {
  Encoder out;
  const auto zone = [&](const CubeZone& z) { out.putZone(z); };
  const auto object = [&](const CustomObject& o) { out.putObject(o); };
  out.put(static_cast<uint64_t>(changes.size()));
  for (const RegionChange& change : changes) {
    out.put(change.region);
    out.putPlaced(change.removedZones, zone);
    out.putPlaced(change.addedZones, zone);
    out.putPlaced(change.removedObjects, object);
    out.putPlaced(change.addedObjects, object);
    out.putShadows(change.shadowsBefore);
    out.putShadows(change.shadowsAfter);
  }
  // A member isn't moved out implicitly on return, so std::move saves copying the whole buffer.
  return std::move(out.bytes);
}

bool decodeRegionChanges(const std::vector<uint8_t>& bytes, std::vector<RegionChange>& changes) {
  changes.clear();
  Decoder in(bytes);
  const auto zone = [&](CubeZone& z) { return in.getZone(z); };
  const auto object = [&](CustomObject& o) { return in.getObject(o); };
  size_t count = 0;
  bool ok = in.getCount(count, sizeof(Int3));
  for (size_t i = 0; ok && i < count; ++i) {
    RegionChange change;
    // && evaluates from left to right and stops at the first failure, which keeps the reads in the
    // order of encodeRegionChanges.
    ok = in.get(change.region) && in.getPlaced(change.removedZones, zone) && in.getPlaced(change.addedZones, zone) &&
         in.getPlaced(change.removedObjects, object) && in.getPlaced(change.addedObjects, object) &&
         in.getShadows(change.shadowsBefore) && in.getShadows(change.shadowsAfter);
    if (ok) changes.push_back(std::move(change));
  }
  // Bytes left over also make the record invalid. An empty list is valid: it is just a zero count,
  // and decodes to true with no changes.
  ok = ok && in.atEnd();
  if (!ok) changes.clear();
  return ok;
}
