#include "editor/EditHistory.h"

#include "core/Fatal.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <cstring>
#include <map>
#include <tuple>
#include <utility>

namespace {

// Bit-for-bit, so that a NaN read from a file compares equal to itself.
template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameZone(const CubeZone& a, const CubeZone& b) {
  if (!sameBits(a.center, b.center) || !sameBits(a.size, b.size) || a.cubeTypeIndex != b.cubeTypeIndex ||
      a.reserved != b.reserved || a.faceAwayFromLight != b.faceAwayFromLight)
    return false;
  for (int f = 0; f < NB_SHADOW_FACES; ++f) {
    const ShadowTriangleLists::Face pa = a.shadowTriangles[static_cast<size_t>(f)];
    const ShadowTriangleLists::Face pb = b.shadowTriangles[static_cast<size_t>(f)];
    if (pa.size() != pb.size()) return false;
    if (!pa.empty() && std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(Float3)) != 0) return false;
  }
  return true;
}

bool sameObject(const CustomObject& a, const CustomObject& b) {
  return sameBits(a.position, b.position) && a.id == b.id && a.serial == b.serial &&
         sameBits(a.localVariable1, b.localVariable1) && sameBits(a.localVariable2, b.localVariable2);
}

template <typename T, typename Same>
bool sameList(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// The region at an absolute index; null outside the table and where a
// cell never held content.
const WorldRegion* regionAt(const WorldIndexator& indexator, Int3 absolute) {
  const Int3 p = absolute - indexator.tableRegionOrigin;
  return indexator.isValidIndex(p) ? indexator.findRegion(p) : nullptr;
}

bool isEmptyAt(const WorldIndexator& indexator, Int3 absolute) {
  const WorldRegion* region = regionAt(indexator, absolute);
  return region == nullptr || region->isEmpty();
}

RegionContent contentOf(const WorldIndexator& indexator, Int3 absolute) {
  RegionContent content;
  content.region = absolute;
  if (const WorldRegion* region = regionAt(indexator, absolute)) {
    content.zones = region->cubeZones;
    content.objects = region->customObjects;
  }
  return content;
}

bool holdsNow(const WorldIndexator& indexator, const RegionContent& content) {
  const WorldRegion* region = regionAt(indexator, content.region);
  if (region == nullptr) return content.zones.empty() && content.objects.empty();
  return sameList(region->cubeZones, content.zones, sameZone) &&
         sameList(region->customObjects, content.objects, sameObject);
}

struct IndexOrder {
  bool operator()(const Int3& a, const Int3& b) const {
    return std::make_tuple(a.x(), a.y(), a.z()) < std::make_tuple(b.x(), b.y(), b.z());
  }
};

template <typename Visit>
void forEachTableRegion(const WorldIndexator& indexator, Visit visit) {
  const Int3 s = indexator.tableRegionSize;
  for (int i = 0; i < s.x(); ++i)
    for (int j = 0; j < s.y(); ++j)
      for (int k = 0; k < s.z(); ++k) visit(indexator.tableRegionOrigin + Int3(i, j, k));
}

size_t contentBytes(const std::vector<RegionContent>& regions) {
  size_t total = 0;
  for (const RegionContent& content : regions) total += content.byteSize();
  return total;
}

}  // namespace

size_t RegionContent::byteSize() const {
  size_t total =
      sizeof(RegionContent) + zones.capacity() * sizeof(CubeZone) + objects.capacity() * sizeof(CustomObject);
  for (const CubeZone& zone : zones) total += zone.shadowTriangles.byteSize();
  return total;
}

EditScope EditScope::everything() {
  EditScope scope;
  scope.wholeTable = true;
  return scope;
}

EditScope EditScope::region(Int3 absoluteIndex) { return regionBox(absoluteIndex, absoluteIndex); }

EditScope EditScope::regionBox(Int3 first, Int3 last) {
  EditScope scope;
  for (int x = first.x(); x <= last.x(); ++x)
    for (int y = first.y(); y <= last.y(); ++y)
      for (int z = first.z(); z <= last.z(); ++z) scope.regions.push_back(Int3(x, y, z));
  return scope;
}

EditHistory::EditHistory(size_t byteBudget_) : byteBudget(byteBudget_) {}

void EditHistory::begin(const WorldIndexator& indexator, const EditScope& scope) {
  CHECK(!recording);
  recording = true;
  recordingWholeTable = scope.wholeTable;
  before.clear();
  if (scope.wholeTable) {
    forEachTableRegion(indexator, [&](Int3 a) {
      if (!isEmptyAt(indexator, a)) before.push_back(contentOf(indexator, a));
    });
    return;
  }
  for (Int3 a : scope.regions) before.push_back(contentOf(indexator, a));
}

bool EditHistory::commit(const WorldIndexator& indexator, const std::string& label) {
  CHECK(recording);
  recording = false;
  Step step;
  step.label = label;
  std::map<Int3, bool, IndexOrder> seen;
  for (RegionContent& content : before) {
    if (seen[content.region]) continue;
    seen[content.region] = true;
    if (!holdsNow(indexator, content)) step.regions.push_back(std::move(content));
  }
  // Regions that were empty before and are not any more.
  if (recordingWholeTable)
    forEachTableRegion(indexator, [&](Int3 a) {
      if (seen.count(a) == 0 && !isEmptyAt(indexator, a)) step.regions.push_back(RegionContent{a, {}, {}});
    });
  before.clear();
  if (step.regions.empty()) return false;
  step.bytes = contentBytes(step.regions);
  for (const Step& dropped : redoSteps) bytes -= dropped.bytes;
  redoSteps.clear();
  bytes += step.bytes;
  undoSteps.push_back(std::move(step));
  keepWithinBudget();
  return true;
}

void EditHistory::swapWithWorld(WorldIndexator& indexator, Step& step) {
  for (RegionContent& content : step.regions) {
    // A region outside the table is empty; the table grows to take content back.
    if (!indexator.reserveRegions(content.region, content.region)) continue;
    WorldRegion* region = indexator.getRegion(content.region - indexator.tableRegionOrigin);
    std::swap(region->cubeZones, content.zones);
    std::swap(region->customObjects, content.objects);
    region->dropGeometry();
    noteCustomObjectListsChanged();
  }
  step.bytes = contentBytes(step.regions);
}

bool EditHistory::undo(WorldIndexator& indexator, std::string& label) {
  CHECK(!recording);
  if (undoSteps.empty()) return false;
  Step step = std::move(undoSteps.back());
  undoSteps.pop_back();
  bytes -= step.bytes;
  swapWithWorld(indexator, step);
  bytes += step.bytes;
  label = step.label;
  redoSteps.push_back(std::move(step));
  keepWithinBudget();
  return true;
}

bool EditHistory::redo(WorldIndexator& indexator, std::string& label) {
  CHECK(!recording);
  if (redoSteps.empty()) return false;
  Step step = std::move(redoSteps.back());
  redoSteps.pop_back();
  bytes -= step.bytes;
  swapWithWorld(indexator, step);
  bytes += step.bytes;
  label = step.label;
  undoSteps.push_back(std::move(step));
  keepWithinBudget();
  return true;
}

void EditHistory::clear() {
  undoSteps.clear();
  redoSteps.clear();
  before.clear();
  recording = false;
  bytes = 0;
}

void EditHistory::keepWithinBudget() {
  // The oldest step to undo goes first, then the step redone last.
  while (bytes > byteBudget && !undoSteps.empty()) {
    bytes -= undoSteps.front().bytes;
    undoSteps.pop_front();
  }
  while (bytes > byteBudget && !redoSteps.empty()) {
    bytes -= redoSteps.front().bytes;
    redoSteps.pop_front();
  }
}
