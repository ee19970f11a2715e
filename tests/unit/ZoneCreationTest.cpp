/*
 * Checks how a box of cells, given by two corners, becomes cube zones filed in a world's regions.
 * Each test builds its own headless world and adds a cube type first. Where zones are expected
 * they are read back through the indexator, in world units of 10 to a cell.
 */
#include "WorldTestSupport.h"
#include "world/ZoneCreation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Exact float comparison works here because corners are whole cells, so centres and sizes are
// multiples of 5 without rounding.
struct Box {
  Float3 center, size;
  bool operator==(const Box& o) const { return center == o.center && size == o.size; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) { return out << b.center << " " << b.size; }

// Every zone of the table, in table order.
std::vector<Box> allZones(WorldIndexator& ix) {
  std::vector<Box> boxes;
  for (const auto& region : ix.regions())
    if (region != nullptr)
      for (const CubeZone& zone : region->zones()) boxes.push_back({zone.center, zone.size});
  return boxes;
}

// The corner `hi` is excluded: (1, 0, 2) to (4, 3, 7) gives size (30, 30, 50) and centre (25, 15,
// 45).
Box cells(Int3 lo, Int3 hi) {
  const Float3 size = Float3(hi - lo) * 10.f;
  return {Float3(lo) * 10.f + size * 0.5f, size};
}

}  // namespace

TEST(ZoneCreation, OneRegionBoxIsOneZoneWhateverTheCornerOrder) {
  HeadlessWorld h;
  const int type = h.addType();
  ASSERT_TRUE(createZones(*h.world, Int3(4, 0, 7), Int3(1, 3, 2), type));
  EXPECT_EQ(allZones(h.indexator()), (std::vector<Box>{cells(Int3(1, 0, 2), Int3(4, 3, 7))}));
  EXPECT_EQ(h.indexator().getRegion(Int3(1, 1, 1))->zones()[0].cubeTypeIndex, type);
  EXPECT_EQ(h.indexator().getRegion(Int3(1, 1, 1))->zones()[0].reserved, 0);
}

TEST(ZoneCreation, BoxesAreSplitAtRegionBorders) {
  HeadlessWorld h;
  const int type = h.addType();
  ASSERT_TRUE(createZones(*h.world, Int3(-5, 0, 0), Int3(40, 1, 1), type));
  // Borders lie every 32 cells, so -5 to 40 along x is cut at 0 and 32.
  const std::vector<Box> expected = {cells(Int3(-5, 0, 0), Int3(0, 1, 1)), cells(Int3(0, 0, 0), Int3(32, 1, 1)),
                                     cells(Int3(32, 0, 0), Int3(40, 1, 1))};
  std::vector<Box> zones = allZones(h.indexator());
  EXPECT_EQ(zones.size(), 3u);
  for (const Box& box : expected) EXPECT_NE(std::find(zones.begin(), zones.end(), box), zones.end()) << box;
  EXPECT_EQ(h.indexator().tableRegionSize, Int3(3, 2, 2));
}

TEST(ZoneCreation, EndingOnABorderGivesNoEmptyPiece) {
  HeadlessWorld h;
  const int type = h.addType();
  ASSERT_TRUE(createZones(*h.world, Int3(0, 0, 0), Int3(32, 32, 2), type));
  EXPECT_EQ(allZones(h.indexator()), (std::vector<Box>{cells(Int3(0, 0, 0), Int3(32, 32, 2))}));
  // Eight pieces for a box across the three borders at the origin.
  ASSERT_TRUE(createZones(*h.world, Int3(-2, -2, -2), Int3(2, 2, 2), type));
  // The first zone stays filed although the new box overlaps some of its cells.
  EXPECT_EQ(allZones(h.indexator()).size(), 1u + 8u);
}

TEST(ZoneCreation, StopsAtTheFirstPieceThatCannotBeFiled) {
  HeadlessWorld h;
  const int type = h.addType();
  // Cells far beyond the table's bounds: nothing is filed, quickly.
  EXPECT_FALSE(createZones(*h.world, Int3(INT_MIN, 0, 0), Int3(INT_MAX, 1, 1), type));
  // This box starts at the origin, so pieces may be filed before one is refused. Reaching INT_MAX
  // would take about 67 million pieces of 32 cells; fewer than 2000 zones shows an early stop.
  EXPECT_FALSE(createZones(*h.world, Int3(0, 0, 0), Int3(INT_MAX, 1, 1), type));
  EXPECT_TRUE(allZones(h.indexator()).empty() || allZones(h.indexator()).size() < 2000u);
  // createZone does not split: a box crossing the border at 32 is refused.
  EXPECT_FALSE(createZone(*h.world, Int3(0, 0, 0), Int3(40, 1, 1), type));
}

TEST(ZoneCreationDeathTest, FlatBoxIsFatal) {
  HeadlessWorld h;
  const int type = h.addType();
  // Only y is flat here. The expected text is a regular expression, hence the escaped parentheses.
  EXPECT_EXIT(createZone(*h.world, Int3(0, 0, 0), Int3(3, 0, 3), type), ::testing::ExitedWithCode(1),
              "Condition: positionMin.x\\(\\) != positionMax.x\\(\\) && positionMin.y\\(\\) != positionMax.y\\(\\) "
              "&& positionMin.z\\(\\) != positionMax.z\\(\\)");
}
