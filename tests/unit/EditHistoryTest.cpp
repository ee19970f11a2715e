#include "editor/EditHistory.h"
#include "WorldTestSupport.h"
#include "world/ZoneCreation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int zoneCount(WorldIndexator& ix) {
  int n = 0;
  for (const auto& region : ix.tableRegions)
    if (region != nullptr) n += static_cast<int>(region->cubeZones.size());
  return n;
}

int objectCount(WorldIndexator& ix) {
  int n = 0;
  for (const auto& region : ix.tableRegions)
    if (region != nullptr) n += static_cast<int>(region->customObjects.size());
  return n;
}

// Records one edit of the world as a step.
template <typename Edit>
bool record(EditHistory& history, HeadlessWorld& h, const EditScope& scope, const std::string& label, Edit edit) {
  history.begin(h.indexator(), scope);
  edit();
  return history.commit(h.indexator(), label);
}

TEST(EditHistory, ABoxAcrossARegionBorderIsUndoneWholeAndRedone) {
  HeadlessWorld h;
  const int type = h.addType();
  EditHistory history;
  createZones(*h.world, Int3(2, 0, 2), Int3(3, 1, 3), type);  // kept: before the step
  ASSERT_TRUE(record(history, h, EditScope::regionBox(Int3(-1, -1, -1), Int3(2, 1, 1)), "create cubes",
                     [&] { createZones(*h.world, Int3(20, 0, 0), Int3(40, 2, 2), type); }));
  ASSERT_EQ(zoneCount(h.indexator()), 3);
  EXPECT_EQ(history.nbUndoSteps(), 1u);

  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_EQ(label, "create cubes");
  EXPECT_EQ(zoneCount(h.indexator()), 1);
  EXPECT_EQ(h.indexator().getRegion(Int3(1, 1, 1))->cubeZones[0].center, Float3(25.f, 5.f, 25.f));
  EXPECT_FALSE(h.indexator().containsPoint(Float3(330.f, 5.f, 5.f)));
  EXPECT_FALSE(history.undo(h.indexator(), label));

  ASSERT_TRUE(history.redo(h.indexator(), label));
  EXPECT_EQ(label, "create cubes");
  EXPECT_EQ(zoneCount(h.indexator()), 3);
  EXPECT_TRUE(h.indexator().containsPoint(Float3(330.f, 5.f, 5.f)));
  EXPECT_TRUE(h.indexator().containsPoint(Float3(250.f, 5.f, 5.f)));
  EXPECT_FALSE(history.redo(h.indexator(), label));
}

TEST(EditHistory, OnlyChangedRegionsAreKeptAndUnchangedEditsAreNoStep) {
  HeadlessWorld h;
  const int type = h.addType();
  createZones(*h.world, Int3(0, 0, 0), Int3(1, 1, 1), type);
  EditHistory history;
  // Deleting where nothing is changes nothing: no step.
  EXPECT_FALSE(record(history, h, EditScope::everything(), "delete",
                      [&] { h.indexator().removeAt(Float3(100.f, 100.f, 100.f)); }));
  EXPECT_EQ(history.nbUndoSteps(), 0u);
  // An object in one region of a wide scope keeps that region only.
  ASSERT_TRUE(record(history, h, EditScope::regionBox(Int3(-1, -1, -1), Int3(0, 0, 0)), "place",
                     [&] { h.world->addCustomObject(Float3(-50.f, 10.f, 10.f), 3); }));
  const size_t oneRegion = history.heldBytes();
  EXPECT_LT(oneRegion, 2 * sizeof(RegionContent));
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_EQ(objectCount(h.indexator()), 0);
  EXPECT_EQ(zoneCount(h.indexator()), 1);
}

TEST(EditHistory, ClearingEverythingComesBackAndANewEditDropsTheRedo) {
  HeadlessWorld h;
  const int type = h.addType();
  createZones(*h.world, Int3(-40, 0, 0), Int3(40, 3, 3), type);
  h.world->addCustomObject(Float3(900.f, 0.f, 0.f), 1);
  const Int3 sizeBefore = h.indexator().tableRegionSize;
  EditHistory history;
  ASSERT_TRUE(record(history, h, EditScope::everything(), "clear all", [&] { h.world->clearAllRegions(); }));
  EXPECT_EQ(zoneCount(h.indexator()), 0);
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_EQ(zoneCount(h.indexator()), 4);
  EXPECT_EQ(objectCount(h.indexator()), 1);
  EXPECT_EQ(h.indexator().tableRegionSize, sizeBefore);
  EXPECT_EQ(history.nbRedoSteps(), 1u);
  ASSERT_TRUE(record(history, h, EditScope::region(Int3(0, 0, 0)), "place",
                     [&] { h.world->addCustomObject(Float3(5.f, 5.f, 5.f), 0); }));
  EXPECT_EQ(history.nbRedoSteps(), 0u);
  EXPECT_FALSE(history.redo(h.indexator(), label));
  history.clear();
  EXPECT_EQ(history.heldBytes(), 0u);
  EXPECT_FALSE(history.undo(h.indexator(), label));
}

TEST(EditHistory, ShadowDataIsPartOfTheStep) {
  HeadlessWorld h;
  const int type = h.addType();
  createZones(*h.world, Int3(0, 0, 0), Int3(2, 2, 2), type);
  EditHistory history;
  CubeZone& zone = h.indexator().getRegion(Int3(1, 1, 1))->cubeZones[0];
  ASSERT_TRUE(record(history, h, EditScope::region(Int3(0, 0, 0)), "shadows", [&] {
    zone.shadowTriangles.set(2, {Float3(0, 0, 0), Float3(1, 0, 0), Float3(0, 0, 1)});
    zone.faceAwayFromLight[3] = true;
  }));
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  const CubeZone& restored = h.indexator().getRegion(Int3(1, 1, 1))->cubeZones[0];
  EXPECT_TRUE(restored.shadowTriangles[2].empty());
  EXPECT_FALSE(restored.faceAwayFromLight[3]);
  ASSERT_TRUE(history.redo(h.indexator(), label));
  EXPECT_EQ(h.indexator().getRegion(Int3(1, 1, 1))->cubeZones[0].shadowTriangles[2].size(), 3u);
}

TEST(EditHistory, TheOldestStepsGoWhenTheBudgetIsExceeded) {
  HeadlessWorld h;
  // Each step places an object in a region empty before: steps of one size.
  auto placeInRegion = [&](EditHistory& history, int i) {
    const Float3 p(320.f * i + 5.f, 5.f, 5.f);
    return record(history, h, EditScope::region(Int3(i, 0, 0)), "step " + std::to_string(i),
                  [&] { h.world->addCustomObject(p, i); });
  };
  EditHistory probe;
  ASSERT_TRUE(placeInRegion(probe, 0));
  const size_t stepBytes = probe.heldBytes();
  ASSERT_GT(stepBytes, 0u);

  const size_t budget = stepBytes * 3 + stepBytes / 2;
  EditHistory history(budget);
  for (int i = 1; i <= 6; ++i) ASSERT_TRUE(placeInRegion(history, i));
  EXPECT_EQ(history.nbUndoSteps(), 3u);
  EXPECT_EQ(history.heldBytes(), 3 * stepBytes);
  // Undone steps hold the object for redo and grow: older steps may go.
  std::string label;
  int undone = 0;
  while (history.undo(h.indexator(), label)) {
    EXPECT_EQ(label, "step " + std::to_string(6 - undone));
    EXPECT_LE(history.heldBytes(), budget);
    ++undone;
  }
  EXPECT_GE(undone, 1);
  EXPECT_LE(undone, 3);
  EXPECT_EQ(objectCount(h.indexator()), 7 - undone);

  // A step larger than the whole budget is not kept.
  EditHistory tiny(16);
  EXPECT_TRUE(record(tiny, h, EditScope::region(Int3(0, 0, 0)), "big", [&] { h.world->clearAllRegions(); }));
  EXPECT_EQ(tiny.nbUndoSteps(), 0u);
  EXPECT_EQ(tiny.heldBytes(), 0u);
}

}  // namespace
