#include "render/WorkProgress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int64_t FIRST = WorkProgressPacer::FIRST_REDRAW_AFTER;
constexpr int64_t STEP = WorkProgressPacer::REDRAW_INTERVAL;

// Times of asking, from a start at 1000, and which ones redraw.
struct PacerCase {
  const char* what;
  std::vector<int64_t> asks;
  std::vector<bool> due;
};

TEST(WorkProgressTest, RedrawsOnlyAfterHalfASecondThenAtEachInterval) {
  const std::vector<PacerCase> cases = {
      {"short work never shows", {1000, 1000 + FIRST - 1}, {false, false}},
      {"first redraw at half a second", {1000 + FIRST - 1, 1000 + FIRST}, {false, true}},
      {"then one per interval, counted from the last redraw",
       {1000 + FIRST, 1000 + FIRST + STEP - 1, 1000 + FIRST + STEP, 1000 + FIRST + 2 * STEP + 50},
       {true, false, true, true}},
      {"a late ask redraws at once and restarts the interval",
       {1000 + 3 * FIRST, 1000 + 3 * FIRST + STEP - 1, 1000 + 3 * FIRST + STEP},
       {true, false, true}},
      {"time standing still never redraws twice", {1000 + FIRST, 1000 + FIRST, 1000 + FIRST}, {true, false, false}},
  };
  for (const PacerCase& c : cases) {
    WorkProgressPacer pacer(1000);
    for (size_t i = 0; i < c.asks.size(); ++i) EXPECT_EQ(pacer.isDue(c.asks[i]), c.due[i]) << c.what << ", ask " << i;
    bool anyDue = false;
    for (bool d : c.due) anyDue = anyDue || d;
    EXPECT_EQ(pacer.hasShown(), anyDue) << c.what;
  }
  // The redraws of a steady stream of asks every 10 ms are never more than
  // 200 ms apart once shown.
  WorkProgressPacer pacer(0);
  int64_t last = -1;
  for (int64_t t = 0; t <= 5000000; t += 10000) {
    if (!pacer.isDue(t)) continue;
    if (last >= 0) {
      EXPECT_LE(t - last, 200000) << t;
    }
    last = t;
  }
  EXPECT_GE(last, 5000000 - STEP);
}

TEST(WorkProgressTest, ShareAndBarFollowTheRegionsDone) {
  struct Case {
    int64_t done, total;
    int percent;
    int fillRight;  // in a window 800 wide: the bar spans 10 .. 790
  };
  const std::vector<Case> cases = {
      {0, 64, 0, 10},   {1, 64, 1, 22},     {32, 64, 50, 400}, {63, 64, 98, 777},
      {64, 64, 100, 790}, {0, 0, 0, 10},    {-5, 64, 0, 10},   {70, 64, 100, 790},
      // Product before division: 1 of 3 fills 260 of the 780 pixels.
      {1, 3, 33, 270},  {1047047, 1047048, 99, 789},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(workProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
    const WorkProgressLayout bar = workProgressLayout(800, 600, c.done, c.total);
    EXPECT_EQ(bar.fillRight, c.fillRight) << c.done << "/" << c.total;
    EXPECT_EQ(bar.left, 10);
    EXPECT_EQ(bar.right, 790);
    EXPECT_EQ(bar.top, 540);
    EXPECT_EQ(bar.bottom, 560);
    EXPECT_LT(bar.textY, bar.top);
  }
  // A window narrower than the margins keeps a bar of no width.
  const WorkProgressLayout narrow = workProgressLayout(12, 100, 5, 10);
  EXPECT_EQ(narrow.right, narrow.left);
  EXPECT_EQ(narrow.fillRight, narrow.left);
  EXPECT_EQ(workProgressText("Shadows of all regions", 48, 96), "Shadows of all regions: 50 % of 96 regions");
}

}  // namespace
