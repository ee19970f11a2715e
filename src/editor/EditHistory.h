#pragma once

#include "core/BasicVector.h"
#include "world/CubeZone.h"
#include "world/CustomObject.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class WorldIndexator;

// The zones (with their shadow data) and objects of one region, by
// absolute region index.
struct RegionContent {
  Int3 region;
  std::vector<CubeZone> zones;
  std::vector<CustomObject> objects;

  size_t byteSize() const;
};

// The regions an editing operation may change: a list of absolute region
// indices, or the whole table.
struct EditScope {
  bool wholeTable = false;
  std::vector<Int3> regions;

  static EditScope everything();
  static EditScope region(Int3 absoluteIndex);
  // Every region of the box of absolute indices, both corners included.
  static EditScope regionBox(Int3 first, Int3 last);
};

// Undo and redo of editing operations on the regions. Before an operation
// the regions it may change are copied; afterwards only those that did
// change are kept as one step. Undoing a step swaps the kept content with
// the present one, so the same step redoes it. The steps together hold at
// most a byte budget; the oldest are dropped first.
class EditHistory {
 public:
  static constexpr size_t DEFAULT_BYTE_BUDGET = size_t(64) << 20;

  explicit EditHistory(size_t byteBudget = DEFAULT_BYTE_BUDGET);

  void begin(const WorldIndexator& indexator, const EditScope& scope);
  // Files the changed regions as a step named `label` (dropping what could
  // be redone); false, with nothing filed, when no region changed.
  bool commit(const WorldIndexator& indexator, const std::string& label);

  // The label of the step undone or redone; false when there is none.
  bool undo(WorldIndexator& indexator, std::string& label);
  bool redo(WorldIndexator& indexator, std::string& label);
  void clear();

  size_t nbUndoSteps() const { return undoSteps.size(); }
  size_t nbRedoSteps() const { return redoSteps.size(); }
  size_t heldBytes() const { return bytes; }

 private:
  struct Step {
    std::string label;
    std::vector<RegionContent> regions;
    size_t bytes = 0;
  };

  static void swapWithWorld(WorldIndexator& indexator, Step& step);
  void keepWithinBudget();

  size_t byteBudget;
  size_t bytes = 0;
  bool recording = false;
  bool recordingWholeTable = false;
  std::vector<RegionContent> before;
  std::deque<Step> undoSteps;
  std::deque<Step> redoSteps;
};
