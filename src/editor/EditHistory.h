#pragma once

#include "core/BasicVector.h"
#include "editor/HistoryFile.h"
#include "world/CubeTypeDescription.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"
#include "world/WorldRegion.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CubeType;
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
// the types back only while the list still ends as the step left it), or
// the whole list a load replaced. At most a memory budget of steps stays in
// memory: beyond it a step larger than the budget, else the steps farthest
// from the present (the oldest first), move to the history file, from which
// undo and redo read them back. Only when the file's disk budget is full too
// are the oldest steps dropped; the latest step is always kept.
class EditHistory : public WorldRegionObserver {
 public:
  static constexpr size_t DEFAULT_BYTE_BUDGET = size_t(64) << 20;

  struct Limits {
    size_t memoryBytes = DEFAULT_BYTE_BUDGET;
    // The history file's folder; empty: the system's temporary folder.
    std::string folder;
    // The file's budget; negative: the smaller of 8 GB and half the free
    // space of the folder when the file is made; 0: no file.
    int64_t diskBytes = -1;
  };

  // Removes the history files that killed runs left in the folder.
  explicit EditHistory(const Limits& limits);
  explicit EditHistory(size_t byteBudget = DEFAULT_BYTE_BUDGET);
  // Other limits for a history that holds no step yet (its file, if made,
  // goes).
  void setLimits(const Limits& limits);
  ~EditHistory() override;
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // The cube types whose changes at the end of the list become part of the
  // steps (null: none).
  void watchCubeTypes(CubeTypeManager* types) { watchedTypes = types; }

  // Listens to the indexator's regions until the commit.
  void begin(WorldIndexator& indexator);
  // Tells the step being recorded that it replaces the whole cube type list
  // (a load): the list before is taken out of the manager and kept with the
  // step; undoing and redoing the step exchange the lists.
  void replaceCubeTypes(CubeTypeManager& types);
  // Files what changed as a step named `label` (dropping what could be
  // redone); false, with nothing filed, when nothing changed.
  bool commit(WorldIndexator& indexator, const std::string& label);

  // The label of the step undone or redone; false when there is none.
  bool undo(WorldIndexator& indexator, std::string& label);
  bool redo(WorldIndexator& indexator, std::string& label);
  void clear();

  size_t nbUndoSteps() const { return undoSteps.size(); }
  size_t nbRedoSteps() const { return redoSteps.size(); }
  // Bytes of the steps in memory, and in the history file.
  size_t heldBytes() const { return bytes; }
  uint64_t fileBytes() const { return file.liveBytes(); }
  // Steps whose changes are only in the file now.
  size_t nbStepsOnDisk() const;
  const HistoryFile& historyFile() const { return file; }

  void aboutToAppend(const WorldRegion& region) override;
  void aboutToChange(const WorldRegion& region) override;
  void aboutToBeDestroyed(const WorldRegion& region) override;

 private:
  struct Step {
    std::string label;
    // Empty while the changes are only in the file.
    std::vector<RegionChange> regions;
    bool inMemory = true;
    bool onDisk = false;
    HistoryFile::Record record;
    TableExtent before, after;
    // The types from index `typesKept` on as they were before the step and
    // after it.
    size_t typesKept = 0;
    std::vector<CubeTypeDescription> typesBefore, typesAfter;
    // Of the changes in memory, with what always stays there.
    size_t bytes = 0;
    // The cube type list the step replaced (or, once undone, the one it
    // made): exchanged with the manager's on undo and redo.
    bool swapsCubeTypes = false;
    std::vector<std::unique_ptr<CubeType>> otherCubeTypes;
    CubeTypeManager* cubeTypes = nullptr;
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
  void apply(WorldIndexator& indexator, Step& step, bool forward);
  void applyTypes(const Step& step, bool forward);
  void keepWithinBudget();
  // The step in memory to move to the file first, or null.
  Step* nextToMove();
  // Moves the step's changes to the file (they stay there until the step
  // is dropped); false when the file cannot take them.
  bool moveToDisk(Step& step);
  // Reads the step's changes back; false when they cannot be read.
  bool bringBack(Step& step);
  uint64_t diskBudget();
  void forget(Step& step);
  static size_t residentBytes(const Step& step);
  // Drops the oldest undo step; false when only the latest is left.
  bool dropOldest();
  void reportDropped(size_t dropped);

  CubeTypeManager* watchedTypes = nullptr;
  std::vector<CubeTypeDescription> typesAtBegin;
  size_t byteBudget;
  int64_t diskBytes;
  bool diskBudgetKnown = false;
  size_t nbDroppedNow = 0;
  uint64_t diskBudgetBytes = 0;
  HistoryFile file;
  size_t bytes = 0;
  // The indexator listened to while a step is recorded.
  WorldIndexator* recording = nullptr;
  TableExtent extentBefore;
  // While recording a step that replaces the cube types: the list before.
  bool replacingCubeTypes = false;
  std::vector<std::unique_ptr<CubeType>> cubeTypesBefore;
  CubeTypeManager* replacedCubeTypes = nullptr;
  // While recording: the regions that existed when the step began, and
  // copies of those that changed, as they were then.
  std::unordered_map<const WorldRegion*, Int3> regionsAtBegin;
  size_t regionsAtLastBegin = 0;
  std::map<Int3, Snapshot, IndexOrder> snapshots;
  std::deque<Step> undoSteps;
  std::deque<Step> redoSteps;
};
