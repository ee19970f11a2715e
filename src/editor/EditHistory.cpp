#include "editor/EditHistory.h"

#include "core/Fatal.h"
#include "editor/RegionChangeCoding.h"
#include "world/CubeTypeManager.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace {

// Bit-for-bit, so that a NaN read from a file compares equal to itself.
template <typename T>
bool sameBits(const T& a, const T& b) {
  // Bitwise comparison also tells 0.0 from -0.0, which == would call equal.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Shadow data is left out on purpose: a zone that differs only there counts as kept, and
// diffRegion records its shadows alone instead of removing and adding the whole zone.
bool sameBox(const CubeZone& a, const CubeZone& b) {
  return sameBits(a.center, b.center) && sameBits(a.size, b.size) && a.cubeTypeIndex == b.cubeTypeIndex &&
         a.reserved == b.reserved;
}

bool sameShadows(const CubeZone& a, const CubeZone& b) {
  if (a.faceAwayFromLight != b.faceAwayFromLight) return false;
  for (size_t f = 0; f < ShadowTriangleLists::NB_FACES; ++f) {
    const ShadowTriangleLists::Face pa = a.shadowTriangles[f];
    const ShadowTriangleLists::Face pb = b.shadowTriangles[f];
    if (pa.size() != pb.size()) return false;
    // An empty list may have a null data pointer, which memcmp must not be given even for zero
    // bytes.
    if (!pa.empty() && std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(Float3)) != 0) return false;
  }
  return true;
}

bool sameObject(const CustomObject& a, const CustomObject& b) {
  return sameBits(a.position, b.position) && a.id == b.id && sameBits(a.localVariable1, b.localVariable1) &&
         sameBits(a.localVariable2, b.localVariable2);
}

// These two overloads let the list templates below treat zones and objects alike.
uint64_t identityOf(const CubeZone& zone) { return zone.identity; }
uint64_t identityOf(const CustomObject& object) { return object.serial; }

TableExtent extentOf(const WorldIndexator& indexator) {
  return TableExtent{indexator.tableRegionOrigin, indexator.tableRegionSize};
}

// Every region of the table with its absolute index, in the table's
// storage order (cell (x, y, z) at x + (y + z * sizeY) * sizeX).
template <typename Visit>
void forEachRegion(const WorldIndexator& indexator, Visit visit) {
  const Int3 s = indexator.tableRegionSize;
  CHECK(indexator.regions().size() == static_cast<size_t>(indexator.getNbCells()));
  size_t cell = 0;
  for (int k = 0; k < s.z(); ++k)
    for (int j = 0; j < s.y(); ++j)
      for (int i = 0; i < s.x(); ++i, ++cell)
        if (WorldRegion* region = indexator.regions()[cell].get())
          visit(*region, indexator.tableRegionOrigin + Int3(i, j, k));
}

// The list differences of one kind. During a step items are only removed
// from a list or appended to it, so the items kept appear in both lists in
// the same order, and `now` is the kept items followed by the added ones:
// one walk finds them. Items changed in a way `same` tells count as removed
// and added again; any other order still gives a difference that undo and
// redo apply exactly, only a larger one. Calls kept(before, now) for each
// pair kept.
template <typename T, typename Same, typename Kept>
void diffList(const std::vector<T>& before, const std::vector<T>& now, Same same,
              std::vector<RegionChange::Placed<T>>& removed, std::vector<RegionChange::Placed<T>>& added, Kept kept) {
  // With A B C before and A C D now, A is kept, B is removed from place 1, C is kept, and D, left
  // over after the walk, is added at place 2.
  size_t j = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (j < now.size() && identityOf(now[j]) == identityOf(before[i]) && same(before[i], now[j])) {
      kept(before[i], now[j]);
      ++j;
    } else {
      // j stays where it is, so the same present item is tried against the next old one. Places
      // are recorded in ascending order, as insertPlaced needs.
      removed.push_back({i, before[i]});
    }
  }
  for (; j < now.size(); ++j) added.push_back({j, now[j]});
}

RegionChange diffRegion(Int3 absolute, const std::vector<CubeZone>& zonesBefore,
                        const std::vector<CustomObject>& objectsBefore, const std::vector<CubeZone>& zonesNow,
                        const std::vector<CustomObject>& objectsNow) {
  RegionChange change;
  change.region = absolute;
  // Zones that stayed but whose shadow data changed.
  diffList(zonesBefore, zonesNow, sameBox, change.removedZones, change.addedZones,
           [&](const CubeZone& before, const CubeZone& now) {
             if (sameShadows(before, now)) return;
             // Both shadow lists grow together, which is why RegionChange::empty looks at just one
             // of them.
             change.shadowsBefore.push_back({before.identity, before.shadowTriangles, before.faceAwayFromLight});
             change.shadowsAfter.push_back({now.identity, now.shadowTriangles, now.faceAwayFromLight});
           });
  diffList(objectsBefore, objectsNow, sameObject, change.removedObjects, change.addedObjects,
           [](const CustomObject&, const CustomObject&) {});
  return change;
}

// What a step that only appended to a region's lists added to them.
RegionChange appendedSince(Int3 absolute, size_t nbZones, size_t nbObjects, const WorldRegion& region) {
  RegionChange change;
  change.region = absolute;
  const std::vector<CubeZone>& zones = region.zones();
  const std::vector<CustomObject>& objects = region.objects();
  CHECK(nbZones <= zones.size() && nbObjects <= objects.size());
  for (size_t j = nbZones; j < zones.size(); ++j) change.addedZones.push_back({j, zones[j]});
  for (size_t j = nbObjects; j < objects.size(); ++j) change.addedObjects.push_back({j, objects[j]});
  return change;
}

// Removes the items whose identities are listed.
template <typename T>
void eraseIdentities(std::vector<T>& list, const std::unordered_set<uint64_t>& identities) {
  // remove_if keeps the order of the remaining items, on which the recorded places depend.
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const T& item) { return identities.count(identityOf(item)) != 0; }),
      list.end());
}

// Puts the items back at their places (ascending), or at the end when the
// list has become shorter than a place.
template <typename T>
void insertPlaced(std::vector<T>& list, const std::vector<RegionChange::Placed<T>>& placed) {
  // Each place counts the items inserted before it, so ascending order matters: putting B at 1 and
  // then C at 2 into A D gives A B C D.
  for (const auto& p : placed) {
    const size_t at = std::min(p.index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), p.item);
  }
}

template <typename T>
std::unordered_set<uint64_t> identitiesOf(const std::vector<RegionChange::Placed<T>>& placed) {
  std::unordered_set<uint64_t> identities;
  for (const auto& p : placed) identities.insert(identityOf(p.item));
  return identities;
}

// Resizes the table to the box from `first` to `last` (absolute indices).
void resizeTableTo(WorldIndexator& indexator, Int3 first, Int3 last) {
  const Int3 origin = indexator.tableRegionOrigin;
  const Int3 end = origin + indexator.tableRegionSize;
  // Both values are shifts of the table's ends, negative for towards lower indices. A table of
  // origin 0 and size 4 that must span -1 to 5 gets modMin -1 and modMax 5 + 1 - 4 = 2.
  const Int3 modMin = first - origin;
  const Int3 modMax = last + Int3(1, 1, 1) - end;
  if (modMin == Int3(0, 0, 0) && modMax == Int3(0, 0, 0)) return;
  // Counted in 64 bits and checked before resizing, because the product of three extents can
  // exceed an int.
  int64_t cells = 1;
  for (int a = 0; a < 3; ++a) cells *= static_cast<int64_t>(last[a]) - first[a] + 1;
  CHECK_MSG(cells <= WorldIndexator::maxTableCells(), "the region table is too large");
  indexator.resizeTable(modMin, modMax);
}

// The table over `target`, every region with content and the regions of
// `changes`: content is never dropped, and the changes find their regions.
void fitTable(WorldIndexator& indexator, const TableExtent& target, const std::vector<RegionChange>& changes) {
  // last is inclusive, hence the subtraction of one; cover can then widen both corners with plain
  // min and max.
  Int3 first = target.origin;
  Int3 last = target.origin + target.size - Int3(1, 1, 1);
  const auto cover = [&](Int3 a) {
    for (int axis = 0; axis < 3; ++axis) {
      first[axis] = std::min(first[axis], a[axis]);
      last[axis] = std::max(last[axis], a[axis]);
    }
  };
  forEachRegion(indexator, [&](const WorldRegion& region, Int3 absolute) {
    if (!region.isEmpty()) cover(absolute);
  });
  for (const RegionChange& change : changes) cover(change.region);
  resizeTableTo(indexator, first, last);
}

WorldRegion& regionAt(WorldIndexator& indexator, Int3 absolute) {
  const Int3 p = absolute - indexator.tableRegionOrigin;
  // fitTable has already stretched the table over the regions of the step, so the index is
  // expected to be inside.
  CHECK(indexator.isValidIndex(p));
  return *indexator.getRegion(p);
}

// Removes the object with that serial from the region, or from wherever
// it went since (the script moves objects).
void eraseObject(WorldIndexator& indexator, WorldRegion& home, uint64_t serial) {
  const auto erase = [&](WorldRegion& region) {
    const auto holds = [&](const CustomObject& object) { return object.serial == serial; };
    if (std::none_of(region.objects().begin(), region.objects().end(), holds)) return false;
    WorldRegion::Edit edit = region.edit();
    auto& objects = edit.objects();
    objects.erase(std::find_if(objects.begin(), objects.end(), holds));
    return true;
  };
  if (erase(home)) return;
  bool done = false;
  forEachRegion(indexator, [&](WorldRegion& region, Int3) {
    if (!done) done = erase(region);
  });
}

void applyChange(WorldIndexator& indexator, const RegionChange& change, bool forward) {
  const auto& zonesOut = forward ? change.removedZones : change.addedZones;
  const auto& zonesIn = forward ? change.addedZones : change.removedZones;
  const auto& objectsOut = forward ? change.removedObjects : change.addedObjects;
  const auto& objectsIn = forward ? change.addedObjects : change.removedObjects;
  const auto& shadows = forward ? change.shadowsAfter : change.shadowsBefore;
  WorldRegion& region = regionAt(indexator, change.region);
  for (const auto& placed : objectsOut) eraseObject(indexator, region, placed.item.serial);
  WorldRegion::Edit edit = region.edit();
  std::vector<CubeZone>& zones = edit.zones();
  eraseIdentities(zones, identitiesOf(zonesOut));
  std::unordered_map<uint64_t, CubeZone*> zonesById;
  for (CubeZone& zone : zones) zonesById.emplace(zone.identity, &zone);
  for (const RegionChange::Shadows& s : shadows) {
    auto found = zonesById.find(s.zone);
    if (found == zonesById.end()) continue;
    found->second->shadowTriangles = s.lists;
    found->second->faceAwayFromLight = s.faceAwayFromLight;
  }
  insertPlaced(zones, zonesIn);
  insertPlaced(edit.objects(), objectsIn);
}

// Types out of the manager are drawn by nobody: their face textures go
// until they are back.
void releaseTextures(const std::vector<std::unique_ptr<CubeType>>& types) {
  for (const auto& type : types) type->freeTextures();
}

size_t shadowBytes(const std::vector<RegionChange::Shadows>& list) {
  // Capacity rather than size, because the budget is about memory held.
  size_t total = list.capacity() * sizeof(RegionChange::Shadows);
  for (const RegionChange::Shadows& s : list) total += s.lists.byteSize();
  return total;
}

}  // namespace

bool RegionChange::empty() const {
  return removedZones.empty() && addedZones.empty() && removedObjects.empty() && addedObjects.empty() &&
         shadowsBefore.empty();
}

size_t RegionChange::byteSize() const {
  size_t total = sizeof(RegionChange);
  // The braces hold pointers, so neither list is copied for the counting.
  for (const auto* zones : {&removedZones, &addedZones}) {
    total += zones->capacity() * sizeof(Placed<CubeZone>);
    for (const auto& placed : *zones) total += placed.item.shadowTriangles.byteSize();
  }
  total += (removedObjects.capacity() + addedObjects.capacity()) * sizeof(Placed<CustomObject>);
  return total + shadowBytes(shadowsBefore) + shadowBytes(shadowsAfter);
}

// Compares x, then y, then z, giving std::map the strict order it needs for its keys.
bool EditHistory::IndexOrder::operator()(const Int3& a, const Int3& b) const {
  return std::make_tuple(a.x(), a.y(), a.z()) < std::make_tuple(b.x(), b.y(), b.z());
}

EditHistory::EditHistory(const Limits& limits)
    : byteBudget(limits.memoryBytes), diskBytes(limits.diskBytes), file(limits.folder) {
  if (diskBytes != 0) HistoryFile::removeLeftovers(file.folderName());
}

EditHistory::EditHistory(size_t byteBudget_) : EditHistory(Limits{byteBudget_, std::string(), -1}) {}

void EditHistory::setLimits(const Limits& limits) {
  CHECK(recording == nullptr && undoSteps.empty() && redoSteps.empty());
  byteBudget = limits.memoryBytes;
  diskBytes = limits.diskBytes;
  diskBudgetKnown = false;
  file.moveTo(limits.folder);
  if (diskBytes != 0) HistoryFile::removeLeftovers(file.folderName());
}

size_t EditHistory::nbStepsOnDisk() const {
  size_t n = 0;
  for (const auto* steps : {&undoSteps, &redoSteps})
    for (const Step& step : *steps) n += step.inMemory ? 0 : 1;
  return n;
}

EditHistory::~EditHistory() { stopListening(); }

void EditHistory::stopListening() {
  if (recording != nullptr && recording->regionObserver() == this) recording->setRegionObserver(nullptr);
  recording = nullptr;
}

void EditHistory::begin(WorldIndexator& indexator) {
  CHECK(recording == nullptr);
  CHECK(indexator.regionObserver() == nullptr);
  extentBefore = extentOf(indexator);
  typesAtBegin.clear();
  if (watchedTypes != nullptr) typesAtBegin = describeCubeTypes(*watchedTypes);
  regionsAtBegin.clear();
  snapshots.clear();
  regionsAtBegin.reserve(regionsAtLastBegin);
  forEachRegion(indexator,
                [&](const WorldRegion& region, Int3 absolute) { regionsAtBegin.emplace(&region, absolute); });
  regionsAtLastBegin = regionsAtBegin.size();
  recording = &indexator;
  indexator.setRegionObserver(this);
}

const Int3* EditHistory::absoluteAtBegin(const WorldRegion& region) const {
  CHECK(recording != nullptr);
  // A region made during the step was empty when it began.
  const auto found = regionsAtBegin.find(&region);
  return found != regionsAtBegin.end() ? &found->second : nullptr;
}

void EditHistory::snapshot(const WorldRegion& region, Int3 absolute) {
  const auto found = snapshots.find(absolute);
  if (found != snapshots.end() && found->second.copied) return;
  const bool lengthsTaken = found != snapshots.end();
  Snapshot& kept = snapshots[absolute];
  // What the step appended since the lengths were taken is not part of it.
  const std::vector<CubeZone>& zones = region.zones();
  const std::vector<CustomObject>& objects = region.objects();
  const size_t nbZones = lengthsTaken ? kept.nbZones : zones.size();
  const size_t nbObjects = lengthsTaken ? kept.nbObjects : objects.size();
  CHECK(nbZones <= zones.size() && nbObjects <= objects.size());
  kept.copied = true;
  kept.zones.assign(zones.begin(), zones.begin() + static_cast<std::ptrdiff_t>(nbZones));
  kept.objects.assign(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(nbObjects));
}

void EditHistory::aboutToAppend(const WorldRegion& region) {
  const Int3* absolute = absoluteAtBegin(region);
  if (absolute == nullptr || snapshots.count(*absolute) != 0) return;
  Snapshot& kept = snapshots[*absolute];
  kept.nbZones = region.zones().size();
  kept.nbObjects = region.objects().size();
}

void EditHistory::aboutToChange(const WorldRegion& region) {
  if (const Int3* absolute = absoluteAtBegin(region)) snapshot(region, *absolute);
}

void EditHistory::aboutToBeDestroyed(const WorldRegion& region) {
  // The full copy must be taken while the lists still exist; commit uses it to record the content
  // as removed.
  aboutToChange(region);
  // Its address may serve a region made later in the step.
  regionsAtBegin.erase(&region);
}

void EditHistory::replaceCubeTypes(CubeTypeManager& types) {
  CHECK(recording != nullptr && !replacingCubeTypes);
  replacingCubeTypes = true;
  replacedCubeTypes = &types;
  cubeTypesBefore.clear();
  types.swapCubeTypes(cubeTypesBefore);
  releaseTextures(cubeTypesBefore);
}

bool EditHistory::commit(WorldIndexator& indexator, const std::string& label) {
  CHECK(recording == &indexator);
  CHECK(indexator.regionObserver() == this);
  stopListening();
  Step step;
  step.label = label;
  step.before = extentBefore;
  step.after = extentOf(indexator);
  const std::vector<CubeZone> noZones;
  const std::vector<CustomObject> noObjects;
  std::map<Int3, bool, IndexOrder> visited;
  const auto keep = [&](RegionChange change) {
    if (!change.empty()) step.regions.push_back(std::move(change));
  };
  forEachRegion(indexator, [&](const WorldRegion& region, Int3 absolute) {
    const auto snap = snapshots.find(absolute);
    const bool existedUnchanged = regionsAtBegin.count(&region) != 0 && snap == snapshots.end();
    if (existedUnchanged) return;
    visited[absolute] = true;
    if (snap == snapshots.end())
      keep(diffRegion(absolute, noZones, noObjects, region.zones(), region.objects()));
    else if (!snap->second.copied)
      keep(appendedSince(absolute, snap->second.nbZones, snap->second.nbObjects, region));
    else
      keep(diffRegion(absolute, snap->second.zones, snap->second.objects, region.zones(), region.objects()));
  });
  // Regions that held content and are gone from the table (a region is
  // copied before it is destroyed).
  for (const auto& entry : snapshots) {
    if (visited.count(entry.first) != 0) continue;
    CHECK(entry.second.copied);
    keep(diffRegion(entry.first, entry.second.zones, entry.second.objects, noZones, noObjects));
  }
  regionsAtBegin.clear();
  snapshots.clear();
  if (replacingCubeTypes) {
    // A load: the whole list is exchanged, not described.
    step.swapsCubeTypes = true;
    step.otherCubeTypes = std::move(cubeTypesBefore);
    step.cubeTypes = replacedCubeTypes;
    cubeTypesBefore.clear();
    replacingCubeTypes = false;
  } else if (watchedTypes != nullptr) {
    const std::vector<CubeTypeDescription> typesNow = describeCubeTypes(*watchedTypes);
    size_t kept = 0;
    while (kept < typesNow.size() && kept < typesAtBegin.size() && typesNow[kept] == typesAtBegin[kept]) ++kept;
    step.typesKept = kept;
    step.typesBefore.assign(typesAtBegin.begin() + static_cast<std::ptrdiff_t>(kept), typesAtBegin.end());
    step.typesAfter.assign(typesNow.begin() + static_cast<std::ptrdiff_t>(kept), typesNow.end());
  }
  typesAtBegin.clear();
  if (step.regions.empty() && step.before == step.after && step.typesBefore.empty() && step.typesAfter.empty() &&
      !step.swapsCubeTypes)
    return false;
  step.bytes = residentBytes(step);
  for (const RegionChange& change : step.regions) step.bytes += change.byteSize();
  for (Step& dropped : redoSteps) forget(dropped);
  redoSteps.clear();
  bytes += step.bytes;
  undoSteps.push_back(std::move(step));
  keepWithinBudget();
  return true;
}

void EditHistory::applyTypes(const Step& step, bool forward) {
  if (watchedTypes == nullptr) return;
  const std::vector<CubeTypeDescription>& from = forward ? step.typesBefore : step.typesAfter;
  const std::vector<CubeTypeDescription>& to = forward ? step.typesAfter : step.typesBefore;
  const std::vector<CubeTypeDescription> now = describeCubeTypes(*watchedTypes);
  // Types changed outside the history since (the dialog) stay as they are.
  if (now.size() != step.typesKept + from.size() ||
      !std::equal(from.begin(), from.end(), now.begin() + static_cast<std::ptrdiff_t>(step.typesKept)))
    return;
  for (size_t i = 0; i < from.size(); ++i) watchedTypes->removeLastCubeType();
  for (const CubeTypeDescription& type : to)
    watchedTypes->addCubeType(type.names, type.textureRepeat, type.textureFullScale, type.textureFixedOffset,
                              type.collidable);
}

void EditHistory::apply(WorldIndexator& indexator, Step& step, bool forward) {
  if (step.swapsCubeTypes) {
    step.cubeTypes->swapCubeTypes(step.otherCubeTypes);
    releaseTextures(step.otherCubeTypes);
  }
  // Zones of types a step appended are gone before the types are, and
  // types come back before their zones.
  if (forward) applyTypes(step, true);
  const TableExtent& target = forward ? step.after : step.before;
  fitTable(indexator, target, step.regions);
  if (forward) {
    for (const RegionChange& change : step.regions) applyChange(indexator, change, true);
  } else {
    for (auto change = step.regions.rbegin(); change != step.regions.rend(); ++change)
      applyChange(indexator, *change, false);
  }
  fitTable(indexator, target, {});
  if (!forward) applyTypes(step, false);
}

bool EditHistory::undo(WorldIndexator& indexator, std::string& label) {
  CHECK(recording == nullptr);
  if (undoSteps.empty()) return false;
  if (!bringBack(undoSteps.back())) {
    std::cout << "Undo history: the step \"" << undoSteps.back().label
              << "\" cannot be read back from the history file; it and the older steps are dropped" << std::endl;
    for (Step& step : undoSteps) forget(step);
    undoSteps.clear();
    return false;
  }
  Step step = std::move(undoSteps.back());
  undoSteps.pop_back();
  apply(indexator, step, false);
  label = step.label;
  redoSteps.push_back(std::move(step));
  keepWithinBudget();
  return true;
}

bool EditHistory::redo(WorldIndexator& indexator, std::string& label) {
  CHECK(recording == nullptr);
  if (redoSteps.empty()) return false;
  if (!bringBack(redoSteps.back())) {
    std::cout << "Undo history: the step \"" << redoSteps.back().label
              << "\" cannot be read back from the history file; it and the later steps are dropped" << std::endl;
    for (Step& step : redoSteps) forget(step);
    redoSteps.clear();
    return false;
  }
  Step step = std::move(redoSteps.back());
  redoSteps.pop_back();
  apply(indexator, step, true);
  label = step.label;
  undoSteps.push_back(std::move(step));
  keepWithinBudget();
  return true;
}

void EditHistory::clear() {
  stopListening();
  for (auto* steps : {&undoSteps, &redoSteps}) {
    for (Step& step : *steps) forget(step);
    steps->clear();
  }
  regionsAtBegin.clear();
  snapshots.clear();
  cubeTypesBefore.clear();
  replacingCubeTypes = false;
  bytes = 0;
}

// What a step keeps in memory when its changes are in the file: itself and
// the descriptions of the types it changed.
size_t EditHistory::residentBytes(const Step& step) {
  size_t total = sizeof(Step);
  for (const auto* types : {&step.typesBefore, &step.typesAfter})
    for (const CubeTypeDescription& type : *types)
      for (const std::string& name : type.names) total += sizeof(CubeTypeDescription) + name.size();
  return total;
}

void EditHistory::forget(Step& step) {
  if (step.onDisk) file.release(step.record);
  step.onDisk = false;
  bytes -= step.bytes;
  step.bytes = 0;
}

uint64_t EditHistory::diskBudget() {
  if (diskBytes >= 0) return static_cast<uint64_t>(diskBytes);
  if (!diskBudgetKnown) {
    diskBudgetKnown = true;
    diskBudgetBytes = file.defaultBudget();
  }
  return diskBudgetBytes;
}

// A step larger than the whole budget first (it cannot stay anyway), else
// the farthest: undo steps from the oldest, then redo steps from the one
// that would be redone last.
EditHistory::Step* EditHistory::nextToMove() {
  Step* farthest = nullptr;
  for (auto* steps : {&undoSteps, &redoSteps})
    for (Step& step : *steps) {
      if (!step.inMemory || step.regions.empty()) continue;
      if (step.bytes > byteBudget) return &step;
      if (farthest == nullptr) farthest = &step;
    }
  return farthest;
}

bool EditHistory::dropOldest() {
  if (undoSteps.size() <= 1) return false;
  forget(undoSteps.front());
  undoSteps.pop_front();
  ++nbDroppedNow;
  return true;
}

bool EditHistory::moveToDisk(Step& step) {
  if (!step.onDisk) {
    // A file that cannot be made is reported once, as it is tried.
    if (diskBytes == 0 || !file.open()) return false;
    const uint64_t budget = diskBudget();
    if (budget == 0) return false;
    const std::vector<uint8_t> encoded = encodeRegionChanges(step.regions);
    if (encoded.size() > budget) return false;
    // The oldest steps make room, unless this is the oldest.
    while (file.liveBytes() + encoded.size() > budget && &undoSteps.front() != &step && dropOldest()) {
    }
    if (file.liveBytes() + encoded.size() > budget || !file.append(encoded, step.record)) return false;
    step.onDisk = true;
  }
  step.regions.clear();
  step.regions.shrink_to_fit();
  step.inMemory = false;
  bytes -= step.bytes - residentBytes(step);
  step.bytes = residentBytes(step);
  return true;
}

bool EditHistory::bringBack(Step& step) {
  if (step.inMemory) return true;
  std::vector<uint8_t> encoded;
  if (!file.read(step.record, encoded) || !decodeRegionChanges(encoded, step.regions)) return false;
  step.inMemory = true;
  const size_t before = step.bytes;
  for (const RegionChange& change : step.regions) step.bytes += change.byteSize();
  bytes += step.bytes - before;
  return true;
}

void EditHistory::keepWithinBudget() {
  // What is farthest from the present goes to the file first; when the
  // file cannot take it, the oldest steps go. The one just filed stays.
  nbDroppedNow = 0;
  while (bytes > byteBudget) {
    Step* step = nextToMove();
    if (step == nullptr) break;
    if (moveToDisk(*step)) continue;
    if (!dropOldest()) break;
  }
  reportDropped(nbDroppedNow);
}

void EditHistory::reportDropped(size_t dropped) {
  if (dropped == 0) return;
  const uint64_t bound = byteBudget + (file.isOpen() ? diskBudget() : 0);
  const bool megabytes = bound >= (uint64_t(1) << 20);
  std::cout << "Undo history: the " << dropped << " oldest steps are dropped to stay within "
            << (megabytes ? bound >> 20 : bound) << (megabytes ? " MB" : " bytes") << std::endl;
}
