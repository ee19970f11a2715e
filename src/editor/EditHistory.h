#pragma once

#include "core/BasicVector.h"
#include "world/CubeTypeDescription.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"
#include "world/WorldRegion.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CubeTypeManager;
class WorldIndexator;

// What one step changed in one region (absolute index): the zones and
// objects it removed, each with its place in the list before the step, the
// zones and objects it added, each with its place after the step, and the
// shadow data it replaced on zones that stayed.
struct RegionChange {
  template <typename T>
  struct Placed {
    size_t index;
    T item;
  };
  struct Shadows {
    uint64_t zone;
    ShadowTriangleLists lists;
    std::array<bool, NB_SHADOW_FACES> faceAwayFromLight;
  };

  Int3 region;
  std::vector<Placed<CubeZone>> removedZones, addedZones;
  std::vector<Placed<CustomObject>> removedObjects, addedObjects;
  std::vector<Shadows> shadowsBefore, shadowsAfter;

  bool empty() const;
  size_t byteSize() const;
};

// The region table's extent: absolute index of its first cell, and size.
struct TableExtent {
  Int3 origin, size;
  bool operator==(const TableExtent& other) const { return origin == other.origin && size == other.size; }
};

// Undo and redo of editing steps as the inverse of each step. While a step
// runs the history listens to the indexator's regions, and every region
// that is about to change is copied once (one that only
// gets items appended keeps just its lengths); when it ends only the
// difference is kept: what the step added (found again by the
// zones' identities and the objects' serials), what it removed or replaced
// (as it was, with its place in the lists). Undoing removes exactly what
// the step added, wherever it is now, and puts back what it removed, so
// whatever else changed in between (a script moving an object, making
// zones) stays. Redoing makes the step's change again. The table's extent
// is part of the step, and so are the cube types that the step appended
// or removed at the end of the list of the types watched (undoing gives
// the types back only while the list still ends as the step left it).
// The steps together keep within a byte budget by
// dropping the oldest, but the latest step is always kept.
class EditHistory : public WorldRegionObserver {
 public:
  static constexpr size_t DEFAULT_BYTE_BUDGET = size_t(64) << 20;

  explicit EditHistory(size_t byteBudget = DEFAULT_BYTE_BUDGET);
  ~EditHistory() override;
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // The cube types whose changes at the end of the list become part of the
  // steps (null: none).
  void watchCubeTypes(CubeTypeManager* types) { watchedTypes = types; }

  // Listens to the indexator's regions until the commit.
  void begin(WorldIndexator& indexator);
  // Files what changed as a step named `label` (dropping what could be
  // redone); false, with nothing filed, when nothing changed.
  bool commit(WorldIndexator& indexator, const std::string& label);

  // The label of the step undone or redone; false when there is none.
  bool undo(WorldIndexator& indexator, std::string& label);
  bool redo(WorldIndexator& indexator, std::string& label);
  void clear();

  size_t nbUndoSteps() const { return undoSteps.size(); }
  size_t nbRedoSteps() const { return redoSteps.size(); }
  size_t heldBytes() const { return bytes; }

  void aboutToAppend(const WorldRegion& region) override;
  void aboutToChange(const WorldRegion& region) override;
  void aboutToBeDestroyed(const WorldRegion& region) override;

 private:
  struct Step {
    std::string label;
    std::vector<RegionChange> regions;
    TableExtent before, after;
    // The types from index `typesKept` on as they were before the step and
    // after it.
    size_t typesKept = 0;
    std::vector<CubeTypeDescription> typesBefore, typesAfter;
    size_t bytes = 0;
  };
  // A region as it was when the step began: its lists copied, or, while
  // the step only appended to them, just their lengths then.
  struct Snapshot {
    bool copied = false;
    size_t nbZones = 0, nbObjects = 0;
    std::vector<CubeZone> zones;
    std::vector<CustomObject> objects;
  };
  struct IndexOrder {
    bool operator()(const Int3& a, const Int3& b) const;
  };

  void stopListening();
  void snapshot(const WorldRegion& region, Int3 absolute);
  const Int3* absoluteAtBegin(const WorldRegion& region) const;
  void apply(WorldIndexator& indexator, const Step& step, bool forward);
  void applyTypes(const Step& step, bool forward);
  void keepWithinBudget();

  CubeTypeManager* watchedTypes = nullptr;
  std::vector<CubeTypeDescription> typesAtBegin;
  size_t byteBudget;
  size_t bytes = 0;
  // The indexator listened to while a step is recorded.
  WorldIndexator* recording = nullptr;
  TableExtent extentBefore;
  // While recording: the regions that existed when the step began, and
  // copies of those that changed, as they were then.
  std::unordered_map<const WorldRegion*, Int3> regionsAtBegin;
  size_t regionsAtLastBegin = 0;
  std::map<Int3, Snapshot, IndexOrder> snapshots;
  std::deque<Step> undoSteps;
  std::deque<Step> redoSteps;
};
