/*
 * Checks that a ray finds the nearest zone face ahead of the eye, and names the cell behind that
 * face and the cell before it. A table of rays runs against the bare picker, which is offered
 * zones one at a time and keeps the closest hit so far. Further tests cover the check that lets
 * whole region boxes be skipped, the making of a ray from a view matrix and a pixel, and a pick
 * through an indexator with a camera and a view range.
 */
#include "world/ZoneRayPick.h"

#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Box {
  Float3 lo, hi;
};

// Zones in world units, as the editor makes them (cells of 10).
Box cells(Int3 lo, Int3 hi) { return Box{Float3(lo) * 10.f, Float3(hi) * 10.f}; }

// One ray, the zones it is tried on and the expected answer. `axis` is 0, 1 or 2 for x, y or z,
// and `side` is 1 for the face at the high end of that axis, -1 for the low end. In the cases that
// hit, `cellInFront` is `cellOfZone` moved by `side` along `axis`.
struct PickCase {
  const char* name;
  Float3 origin;
  Float3 direction;
  std::vector<Box> zones;
  bool hits;
  int boxIndex;  // which zone is met (its low corner is compared)
  int axis, side;
  Int3 cellOfZone, cellInFront;
};

// The hit does not say which zone it came from, so the index is worked out by watching `nearest()`
// around each call. A zone at exactly the same distance leaves the index on the earlier one.
std::optional<ZoneFaceHit> pickAmong(const PickCase& c, int* index) {
  ZoneRayPick pick(PickRay{c.origin, c.direction});
  *index = -1;
  for (size_t i = 0; i < c.zones.size(); ++i) {
    const bool before = pick.nearest().has_value();
    const float was = before ? pick.nearest()->distance : 0.f;
    pick.consider(c.zones[i].lo, c.zones[i].hi);
    if (pick.nearest() && (!before || pick.nearest()->distance != was)) *index = static_cast<int>(i);
  }
  return pick.nearest();
}

}  // namespace

TEST(ZoneRayPick, RaysAgainstZoneSoups) {
  // A floor of two zones meeting at x = 32 cells (a region border), a wall
  // on it and a pillar behind the wall.
  const std::vector<Box> street = {cells({0, -1, 0}, {32, 0, 8}), cells({32, -1, 0}, {64, 0, 8}),
                                   cells({10, 0, 4}, {40, 5, 5}), cells({20, 0, 6}, {21, 9, 7})};
  // The slanted ray drops 30 to the wall's top at y = 50 and has then reached z = 41, in cell 4;
  // at the wall's front, z = 40, it was still above the top. The pillar ray touches the box only
  // at the corner (200, 90, 60), and that counts as a hit. A point on a high edge would divide
  // into the next cell, as 80 / 10 = 8 does, so the zone's last cell, 7, is expected.
  const PickCase cases[] = {
      {"straight down onto the floor",
       {55.f, 100.f, 35.f},
       {0.f, -1.f, 0.f},
       street,
       true,
       0,
       1,
       1,
       {5, -1, 3},
       {5, 0, 3}},
      {"down onto the floor across the border",
       {325.f, 100.f, 35.f},
       {0.f, -1.f, 0.f},
       street,
       true,
       1,
       1,
       1,
       {32, -1, 3},
       {32, 0, 3}},
      {"onto the wall's front, nearer than the pillar behind it",
       {205.f, 25.f, -50.f},
       {0.f, 0.f, 1.f},
       street,
       true,
       2,
       2,
       -1,
       {20, 2, 4},
       {20, 2, 3}},
      {"slanted onto the wall's top",
       {155.f, 80.f, 20.f},
       {0.f, -1.f, 0.7f},
       street,
       true,
       2,
       1,
       1,
       {15, 4, 4},
       {15, 5, 4}},
      {"from inside the wall: looked through, onto the pillar",
       {205.f, 25.f, 45.f},
       {0.f, 0.f, 1.f},
       street,
       true,
       3,
       2,
       -1,
       {20, 2, 6},
       {20, 2, 5}},
      {"from the side onto the wall's end at x = 40",
       {600.f, 25.f, 45.f},
       {-1.f, 0.f, 0.f},
       street,
       true,
       2,
       0,
       1,
       {39, 2, 4},
       {40, 2, 4}},
      {"on the wall's top edge: the top wins",
       {150.f, 60.f, 30.f},
       {0.f, -1.f, 1.f},
       street,
       true,
       2,
       1,
       1,
       {15, 4, 4},
       {15, 5, 4}},
      {"on a corner of the pillar's top: the top wins",
       {300.f, 190.f, 160.f},
       {-1.f, -1.f, -1.f},
       street,
       true,
       3,
       1,
       1,
       {20, 8, 6},
       {20, 9, 6}},
      {"on the high edge of a face: the box's last cell",
       {100.f, 100.f, 80.f},
       {0.f, -1.f, 0.f},
       street,
       true,
       0,
       1,
       1,
       {10, -1, 7},
       {10, 0, 7}},
      {"upwards from below the floor onto its bottom",
       {55.f, -100.f, 35.f},
       {0.f, 1.f, 0.f},
       street,
       true,
       0,
       1,
       -1,
       {5, -1, 3},
       {5, -2, 3}},
      {"away from every zone", {55.f, 100.f, 35.f}, {0.f, 1.f, 0.f}, street, false, -1, 0, 0, {}, {}},
      {"past the floor's side", {-50.f, 5.f, 35.f}, {0.f, 0.f, 1.f}, street, false, -1, 0, 0, {}, {}},
      {"zones behind the eye only", {1000.f, 5.f, 35.f}, {1.f, 0.f, 0.f}, street, false, -1, 0, 0, {}, {}},
      {"no zones", {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {}, false, -1, 0, 0, {}, {}},
      {"a long, short direction: distances in its multiples",
       {55.f, 100.f, 35.f},
       {0.f, -0.001f, 0.f},
       street,
       true,
       0,
       1,
       1,
       {5, -1, 3},
       {5, 0, 3}},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    int index;
    const std::optional<ZoneFaceHit> hit = pickAmong(c, &index);
    // Fatal on purpose: `hit` is dereferenced below. A mismatch ends the whole test, so later
    // cases do not run.
    ASSERT_EQ(hit.has_value(), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(index, c.boxIndex);
    EXPECT_EQ(hit->axis, c.axis);
    EXPECT_EQ(hit->side, c.side);
    EXPECT_EQ(hit->cellOfZone, c.cellOfZone);
    EXPECT_EQ(hit->cellInFront, c.cellInFront);
    // The point lies on the ray and on the face.
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(hit->point[a], c.origin[a] + c.direction[a] * hit->distance, 1e-3f);
  }
}

// A box wrongly kept only costs time, but a box wrongly skipped would lose the nearest face.
TEST(ZoneRayPick, RegionBoxesPruneOnlyWhatCannotBeNearer) {
  ZoneRayPick pick(PickRay{{5.f, 5.f, -100.f}, {0.f, 0.f, 1.f}});
  EXPECT_TRUE(pick.mayHoldNearer({0.f, 0.f, 0.f}, {320.f, 320.f, 320.f}));
  EXPECT_FALSE(pick.mayHoldNearer({0.f, 0.f, -400.f}, {320.f, 320.f, -200.f}));  // behind the eye
  pick.consider({0.f, 0.f, 0.f}, {10.f, 10.f, 10.f});
  ASSERT_TRUE(pick.nearest());
  EXPECT_FLOAT_EQ(pick.nearest()->distance, 100.f);
  // The ray enters this box at distance 200, beyond the hit at 100, so nothing in it can be
  // nearer.
  EXPECT_TRUE(pick.mayHoldNearer({0.f, 0.f, 100.f}, {320.f, 320.f, 420.f}) == false);
  // The eye at z = -100 is inside this box, so a zone in it could still be closer than 100.
  EXPECT_TRUE(pick.mayHoldNearer({0.f, 0.f, -320.f}, {320.f, 320.f, 0.f}));  // touches the face found
}

TEST(ZoneRayPick, RayThroughPixelOfAView) {
  // The camera at (0, 0, 50) looking down -z: the centre of the picture
  // looks along -z, its top edge 45 degrees up for a 90 degree view.
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -50, 1};
  const PickRay centre = rayThroughPixel(view, 90.f, 1.f, Int2(3, 3), Int2(1, 1));
  EXPECT_NEAR(centre.origin.z(), 50.f, 1e-4f);
  EXPECT_NEAR(centre.direction.z(), -1.f, 1e-6f);
  EXPECT_NEAR(centre.direction.x(), 0.f, 1e-6f);
  EXPECT_NEAR(centre.direction.y(), 0.f, 1e-6f);
  // Rays go through pixel centres and row 0 is at the top: y is 1 - 1/1000 = 0.999, and x is -2 *
  // (1 - 1/400) = -1.995. The aspect of 2 is passed separately and does not follow from the 400 x
  // 1000 size. The direction is not scaled to unit length.
  const PickRay top = rayThroughPixel(view, 90.f, 2.f, Int2(400, 1000), Int2(0, 0));
  EXPECT_NEAR(top.direction.y(), 1.f - 1.f / 1000.f, 1e-4f);
  EXPECT_NEAR(top.direction.x(), -2.f * (1.f - 1.f / 400.f), 1e-4f);
  // Turned half a turn about y: the same pixel looks along +z from (0, 0, -50).
  const float turned[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -50, 1};
  // The matrix holds the world's move into view space, so the eye is found by undoing the turn as
  // well as the shift; the same -50 now puts it at z = -50.
  const PickRay back = rayThroughPixel(turned, 90.f, 1.f, Int2(3, 3), Int2(1, 1));
  EXPECT_NEAR(back.origin.z(), -50.f, 1e-4f);
  EXPECT_NEAR(back.direction.z(), 1.f, 1e-6f);
}

TEST(ZoneRayPick, TheIndexatorPicksAcrossRegionsAroundTheCamera) {
  HeadlessWorld w;
  const int type = w.addType();
  WorldIndexator& indexator = w.indexator();
  // Two zones in two regions along x; the nearer one is in the second region
  // the ray crosses.
  const float r = indexator.regionSize;
  // This zone fills the one cell from r to r + 10, so its near face lies on the region border and
  // the cell in front belongs to the region before.
  ASSERT_TRUE(indexator.addCubeZone(CubeZone({r + 5.f, 5.f, 5.f}, {10.f, 10.f, 10.f}, type)));
  ASSERT_TRUE(indexator.addCubeZone(CubeZone({2.f * r + 5.f, 5.f, 5.f}, {10.f, 10.f, 10.f}, type)));
  w.display->cameraPosition = Float3(5.f, 5.f, 5.f);
  indexator.visibleDistance = 3.f * r;
  const std::optional<ZoneFaceHit> hit = indexator.pickZoneFace(PickRay{{5.f, 5.f, 5.f}, {1.f, 0.f, 0.f}});
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->point.x(), r);
  // With r at 320 this is cell (32, 0, 0), and the cell in front is (31, 0, 0).
  const Int3 first(static_cast<int>(r / 10.f), 0, 0);
  EXPECT_EQ(hit->cellOfZone, first);
  EXPECT_EQ(hit->cellInFront, first - Int3(1, 0, 0));
  // Regions beyond the view range are not looked into.
  indexator.visibleDistance = 0.f;
  EXPECT_FALSE(indexator.pickZoneFace(PickRay{{5.f, 5.f, 5.f}, {1.f, 0.f, 0.f}}));
}
