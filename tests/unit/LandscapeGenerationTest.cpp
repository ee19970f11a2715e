#include "generation/Editor3DWorldGeneration.h"
#include "generation/GeneratedBoxes.h"
#include "GenerationTestSupport.h"
#include "generation/HeightGrid.h"
#include "generation/HeightmapSampling.h"
#include "generation/RandomBlocks.h"
#include "generation/RegionPlan.h"
#include "image/ImageLoader.h"
#include "world/StdRand.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int BODY = 0;
constexpr int TOP = 1;

// Settings changed by a test, restored after it.
class SettingsScope {
 public:
  SettingsScope(int subdivision, int randomCubes, int heightFactor) : saved(generationSettings()) {
    generationSettings() = {subdivision, randomCubes, heightFactor};
  }
  ~SettingsScope() { generationSettings() = saved; }

 private:
  GenerationSettings saved;
};

RegionRecipe recipeAt(Int3 centre, int variant, int randomCubes = 0) {
  RegionRecipe recipe;
  recipe.centre = centre;
  recipe.variant = variant;
  recipe.bodyType = BODY;
  recipe.topType = TOP;
  recipe.additionalRandomCubes = randomCubes;
  return recipe;
}

RegionRecipe recipeWithSamples(Int3 centre, const std::vector<uint8_t>& samples, int width, int height,
                               int randomCubes = 0) {
  RegionRecipe recipe = recipeAt(centre, 0, randomCubes);
  recipe.samples = samples.data();
  recipe.sampleWidth = width;
  recipe.sampleHeight = height;
  return recipe;
}

ZonePlan planFrom(const RegionRecipe& recipe, uint32_t state = 1, Stacking stacking = Stacking::Fast) {
  StdRand rand;
  rand.setState(state);
  return planRegion(recipe, rand, stacking);
}

// A grid of samples given row by row (k outer), sample (i, k) at i + k * width.
std::vector<uint8_t> rows(std::initializer_list<std::initializer_list<int>> values) {
  std::vector<uint8_t> samples;
  for (const auto& row : values)
    for (int h : row) samples.push_back(static_cast<uint8_t>(h));
  return samples;
}

}  // namespace

// ---- ground ----------------------------------------------------------------------

TEST(LandscapeGeneration, FlatRegionAtTheOriginIsTheSlabSplitIntoFourZones) {
  SettingsScope settings(2, 0, 2);
  std::string log;
  const auto zones = zonesOfGeneration(1, 2, [&](IndexedWorld& w) {
    CoutCapture capture;
    generateRandomAt(w, Int3(0, 0, 0), 32, BODY, TOP, 0);
    log = capture.text();
  });
  const std::vector<ZoneRecord> expected = {
      cellZone(Int3(-16, 0, -16), Int3(0, 1, 0), TOP), cellZone(Int3(-16, 0, 0), Int3(0, 1, 16), TOP),
      cellZone(Int3(0, 0, -16), Int3(16, 1, 0), TOP), cellZone(Int3(0, 0, 0), Int3(16, 1, 16), TOP)};
  ASSERT_EQ(zones.size(), 4u);
  for (const ZoneRecord& zone : expected) EXPECT_NE(std::find(zones.begin(), zones.end(), zone), zones.end()) << zone;
  EXPECT_EQ(log, "Generate random at BasicVector<3,?(sizeof=4)> (0;0;0;) (type 0)=\n");
}

TEST(LandscapeGeneration, HillsidesAreThirtyTwoStepsOneLongerThanTheSlab) {
  struct Case {
    int variant;
    ZoneRequest first, last;
  };
  const Int3 c(0, 10, 0);
  const Case cases[] = {
      {1, {Int3(-16, -6, -16), Int3(-15, -5, 17), TOP}, {Int3(15, 25, -16), Int3(16, 26, 17), TOP}},
      {2, {Int3(-16, 25, -16), Int3(-15, 26, 17), TOP}, {Int3(15, -6, -16), Int3(16, -5, 17), TOP}},
      {3, {Int3(-16, -6, -16), Int3(17, -5, -15), TOP}, {Int3(-16, 25, 15), Int3(17, 26, 16), TOP}},
      {4, {Int3(-16, 25, -16), Int3(17, 26, -15), TOP}, {Int3(-16, -6, 15), Int3(17, -5, 16), TOP}},
  };
  for (const Case& t : cases) {
    const ZonePlan plan = planFrom(recipeAt(c, t.variant));
    ASSERT_EQ(plan.size(), 32u) << t.variant;
    EXPECT_EQ(plan.front(), t.first) << t.variant;
    EXPECT_EQ(plan.back(), t.last) << t.variant;
  }
  // Steps across region borders are split like any box.
  SettingsScope settings(2, 0, 2);
  const auto zones = zonesOfGeneration(
      1, 2, [](IndexedWorld& w) { generateRegion(w, Int3(0, 10, 0), 1, nullptr, 32, BODY, TOP, 0, 0); });
  EXPECT_EQ(zones.size(), 32u * 2u);
  EXPECT_NE(std::find(zones.begin(), zones.end(), cellZone(Int3(-16, -6, -16), Int3(-15, -5, 0), TOP)), zones.end());
  EXPECT_NE(std::find(zones.begin(), zones.end(), cellZone(Int3(-16, -6, 0), Int3(-15, -5, 17), TOP)), zones.end());
}

TEST(LandscapeGeneration, UniformSamplesMakeOneColumn) {
  struct Case {
    int height;
    ZonePlan expected;
  };
  const Int3 c(16, 3, 16);
  const Case cases[] = {
      {1, {{Int3(0, 3, 0), Int3(32, 4, 32), TOP}}},
      {2, {{Int3(0, 3, 0), Int3(32, 4, 32), BODY}, {Int3(0, 4, 0), Int3(32, 5, 32), TOP}}},
      {7, {{Int3(0, 3, 0), Int3(32, 9, 32), BODY}, {Int3(0, 9, 0), Int3(32, 10, 32), TOP}}},
  };
  for (const Case& t : cases)
    for (int side : {1, 5, 32}) {
      const std::vector<uint8_t> samples(static_cast<size_t>(side * side), static_cast<uint8_t>(t.height));
      EXPECT_EQ(planFrom(recipeWithSamples(c, samples, side, side)), t.expected) << t.height << " " << side;
    }
  // Through the world: two zones in the region of the column.
  SettingsScope settings(2, 0, 2);
  const std::vector<uint8_t> samples(16 * 16, 7);
  const auto zones =
      zonesOfGeneration(1, 2, [&](IndexedWorld& w) { generateRegion(w, c, 0, samples.data(), 32, BODY, TOP, 16, 16); });
  EXPECT_EQ(zones, (std::vector<ZoneRecord>{cellZone(Int3(0, 3, 0), Int3(32, 9, 32), BODY),
                                            cellZone(Int3(0, 9, 0), Int3(32, 10, 32), TOP)}));
}

TEST(LandscapeGeneration, HeightGridMergesAlongTheWayWithFewerBoxes) {
  const Int3 c(16, 0, 16);
  // Columns uniform along z (the height follows x): 3 boxes along z, 6 along x.
  const std::vector<uint8_t> byX = rows({{1, 2, 3}, {1, 2, 3}});
  const ZonePlan alongZ = {{Int3(0, 0, 0), Int3(10, 1, 32), TOP},
                           {Int3(10, 0, 0), Int3(21, 1, 32), BODY},
                           {Int3(10, 1, 0), Int3(21, 2, 32), TOP},
                           {Int3(21, 0, 0), Int3(32, 2, 32), BODY},
                           {Int3(21, 2, 0), Int3(32, 3, 32), TOP}};
  EXPECT_EQ(planFrom(recipeWithSamples(c, byX, 3, 2)), alongZ);
  // Rows uniform along x: 2 boxes along x, 3 along z.
  const std::vector<uint8_t> byZ = rows({{1, 1, 1}, {2, 2, 2}});
  const ZonePlan alongX = {{Int3(0, 0, 0), Int3(32, 1, 16), TOP},
                           {Int3(0, 0, 16), Int3(32, 1, 32), BODY},
                           {Int3(0, 1, 16), Int3(32, 2, 32), TOP}};
  EXPECT_EQ(planFrom(recipeWithSamples(c, byZ, 3, 2)), alongX);
  // A tie (3 boxes each way) takes the way along x: row k = 0 first.
  const std::vector<uint8_t> tie = rows({{1, 2}, {1, 1}});
  const ZonePlan tieAlongX = {{Int3(0, 0, 0), Int3(16, 1, 16), TOP},
                              {Int3(16, 0, 0), Int3(32, 1, 16), BODY},
                              {Int3(16, 1, 0), Int3(32, 2, 16), TOP},
                              {Int3(0, 0, 16), Int3(32, 1, 32), TOP}};
  EXPECT_EQ(planFrom(recipeWithSamples(c, tie, 2, 2)), tieAlongX);
}

TEST(LandscapeGeneration, HeightGridRunsCloseAtEveryChangeAndLineEnd) {
  // Column i = 0 reads 1, 1, 2, 1 along z: three runs; column 1 one run.
  const std::vector<uint8_t> samples = rows({{1, 3}, {1, 3}, {2, 3}, {1, 3}});
  const HeightGrid grid(Int3(0, 5, 0), 32, samples.data(), 2, 4);
  const BoxList z = grid.mergeAlongZ();
  EXPECT_EQ(z.posBeg, (std::vector<Int3>{Int3(-16, 5, -16), Int3(-16, 5, 0), Int3(-16, 5, 8), Int3(0, 5, -16)}));
  EXPECT_EQ(z.posEnd, (std::vector<Int3>{Int3(0, 6, 0), Int3(0, 7, 8), Int3(0, 6, 16), Int3(16, 8, 16)}));
  const BoxList x = grid.mergeAlongX();
  EXPECT_EQ(x.size(), 8u);
  EXPECT_EQ(&HeightGrid::fewerBoxes(z, x), &z);
  EXPECT_EQ(grid.mergeWithFewerBoxes().posEnd, z.posEnd);
  // Rows of one height: one box along x for each, two along z for column 0.
  const std::vector<uint8_t> flatRows = rows({{1, 1}, {4, 4}});
  const HeightGrid byRows(Int3(0, 5, 0), 32, flatRows.data(), 2, 2);
  EXPECT_EQ(byRows.mergeWithFewerBoxes().posEnd, byRows.mergeAlongX().posEnd);
  EXPECT_EQ(byRows.mergeWithFewerBoxes().size(), 2u);
  int h = 0;
  EXPECT_FALSE(grid.isUniform(h));
}

TEST(LandscapeGeneration, EmptySampleGridMakesNoGround) {
  const std::vector<uint8_t> none(1, 9);
  EXPECT_TRUE(planFrom(recipeWithSamples(Int3(0, 0, 0), none, 0, 0)).empty());
  EXPECT_TRUE(planFrom(recipeWithSamples(Int3(0, 0, 0), none, 3, 0)).empty());
}

TEST(LandscapeGenerationDeathTest, FatalChecksNameTheirConditions) {
  const std::vector<uint8_t> samples(33 * 33, 1);
  EXPECT_EXIT(planFrom(recipeWithSamples(Int3(0, 0, 0), samples, 33, 2)), ::testing::ExitedWithCode(1),
              "sizeHeightmap.width\\(\\) <= rangeGeneration && sizeHeightmap.height\\(\\) <= rangeGeneration");
  EXPECT_EXIT(planFrom(recipeWithSamples(Int3(0, 0, 0), samples, 2, -1)), ::testing::ExitedWithCode(1),
              "sizeHeightmap.width\\(\\) >= 0 && sizeHeightmap.height\\(\\) >= 0");
  // A region of no cubes would draw positions modulo zero.
  RegionRecipe empty = recipeAt(Int3(0, 0, 0), 0, 20);
  empty.rangeGeneration = 0;
  EXPECT_EXIT(planFrom(empty), ::testing::ExitedWithCode(1), "recipe.rangeGeneration > 0");
  // An unknown variant is refused even when no random block is drawn.
  EXPECT_EXIT(planFrom(recipeAt(Int3(0, 0, 0), 5, 0)), ::testing::ExitedWithCode(1), "Condition: false");
}

TEST(LandscapeGeneration, GeneratedZonesSurviveTheWorldFile) {
  // What the editor's generation case does: generate from a known state,
  // save, read the file back and compare with a second run from that state.
  SettingsScope settings(2, 250, 2);
  const ScopedScratchFolder folder;
  const std::string path = folder.pathOf("world.dat");
  auto generate = [&](IndexedWorld& w) {
    generateRandomAt(w, Int3(7, -3, 40), 32, BODY, TOP, 3);
    EXPECT_TRUE(w.saveWorldAs(path));
  };
  uint32_t stateAfter = 0;
  std::vector<ZoneRecord> generated;
  {
    CoutCapture quiet;
    generated = zonesOfGeneration(4242, 2, generate, &stateAfter);
  }
  EXPECT_NE(stateAfter, 4242u);
  EXPECT_GT(generated.size(), 33u);
  CoutCapture quiet;
  EXPECT_EQ(zonesOfWorldFile(path), generated);
  EXPECT_EQ(zonesOfGeneration(4242, 2, [](IndexedWorld& w) { generateRandomAt(w, Int3(7, -3, 40), 32, BODY, TOP, 3); }),
            generated);
}

// ---- random blocks -----------------------------------------------------------------

TEST(LandscapeGeneration, RandomBlockSizesAndExtentsComeInTheirDrawOrder) {
  // From state 1147 the generator gives, in order:
  //   3784 (% 20 = 4 blocks), then the sizes 15373 (73: single), 31443 (43:
  //   small), 12401 (1: big), 10424 (24: medium); placed big, medium, small,
  //   single.
  //   Big: x 26540 (% 32 = 12, x = -4), z 6634 (10, z = -6), lower z
  //   (17037 % 3 + 1) * (9340 % 3 + 1) = 1 * 2, lower y 23898, 45 -> 1 * 1,
  //   lower x 13086, 32001 -> 1 * 1, upper z 6245, 14211 -> 3 * 1, upper y
  //   12535, 31 -> 2 * 2, upper x 24657, 5680 -> 1 * 2.
  //   Medium: x 29412 (4, x = -12), z 7360 (0, z = -16), lower z, y, x
  //   28271, 7694, 10721 -> 3, 3, 3, upper 23621, 4529, 24857 -> 3, 3, 3.
  //   Small: x 25482 (10, x = -6), z 2853 (5, z = -11), lower 17596, 3889,
  //   28883 -> 0, 1, 1, upper 21719, 27199, 4380 -> 2, 2, 1.
  //   Single: x 9465 (25, x = 9), z 22259 (19, z = 3).
  //   The next value is 9091.
  StdRand rand;
  rand.setState(1147);
  const ZonePlan plan = planRegion(recipeAt(Int3(0, 0, 0), 0, 20), rand, Stacking::Fast);
  EXPECT_EQ(rand.next(), 9091);
  // Each block rests on the slab (y 1); the two-cube-tall ones and more get
  // a body under their top.
  const ZonePlan expected = {
      {Int3(-16, 0, -16), Int3(16, 1, 16), TOP},                                                // slab
      {Int3(-5, 1, -8), Int3(-2, 5, -3), BODY},    {Int3(-5, 5, -8), Int3(-2, 6, -3), TOP},     // big
      {Int3(-15, 1, -19), Int3(-9, 6, -13), BODY}, {Int3(-15, 6, -19), Int3(-9, 7, -13), TOP},  // medium
      {Int3(-7, 1, -11), Int3(-5, 3, -9), BODY},   {Int3(-7, 3, -11), Int3(-5, 4, -9), TOP},    // small
      {Int3(9, 1, 3), Int3(10, 2, 4), TOP},                                                     // single
  };
  EXPECT_EQ(plan, expected);
}

TEST(LandscapeGeneration, RandomBlockCountClassesAndExtentRanges) {
  StdRand rand;
  EXPECT_EQ(drawRandomBlockCount(0, rand), 0);
  EXPECT_EQ(rand.getState(), 1u);  // no draw
  struct Range {
    BlockSize size;
    int lowerMin, lowerMax, upperMin, upperMax;
  };
  const Range ranges[] = {{BlockSize::Big, 1, 9, 1, 9},
                          {BlockSize::Medium, 1, 3, 1, 3},
                          {BlockSize::Small, 0, 1, 1, 2},
                          {BlockSize::Single, 0, 0, 1, 1}};
  for (const Range& range : ranges) {
    int seen[2][10] = {};
    for (int n = 0; n < 2000; ++n) {
      const BlockExtents e = drawBlockExtents(range.size, rand);
      for (int axis = 0; axis < 3; ++axis) {
        ASSERT_GE(e.lower[axis], range.lowerMin);
        ASSERT_LE(e.lower[axis], range.lowerMax);
        ASSERT_GE(e.upper[axis], range.upperMin);
        ASSERT_LE(e.upper[axis], range.upperMax);
        seen[0][e.lower[axis]] = 1;
        seen[1][e.upper[axis]] = 1;
      }
    }
    // Both ends of each range occur.
    EXPECT_TRUE(seen[0][range.lowerMin] && seen[0][range.lowerMax] && seen[1][range.upperMin] &&
                seen[1][range.upperMax]);
  }
  // The classes by the value of rand % 100: 4 big, 5 medium, 24 medium,
  // 25 small, 61 small, 62 single.
  struct Class {
    uint32_t state;
    BlockSize size;
  };
  StdRand probe;
  auto stateGiving = [&](int wanted) {
    for (uint32_t s = 1;; ++s) {
      probe.setState(s);
      if (probe.next() % 100 == wanted) return s;
    }
  };
  const std::pair<int, BlockSize> classes[] = {{4, BlockSize::Big},    {5, BlockSize::Medium}, {24, BlockSize::Medium},
                                               {25, BlockSize::Small}, {61, BlockSize::Small}, {62, BlockSize::Single}};
  for (const auto& c : classes) {
    rand.setState(stateGiving(c.first));
    EXPECT_EQ(drawBlockSizes(1, rand), std::vector<BlockSize>{c.second}) << c.first;
  }
}

TEST(LandscapeGeneration, BlocksAreLiftedBoxByBoxAndLaterBlocksLandOnThem) {
  for (Stacking stacking : {Stacking::Literal, Stacking::Fast}) {
    GeneratedBoxes boxes;
    auto rest = [&](Int3 lo, Int3 hi) {
      const int y = stacking == Stacking::Literal ? boxes.restingLowYLiteral(lo, hi) : boxes.restingLowY(lo, hi);
      liftBlockTo(lo, hi, y);
      boxes.append(lo, hi);
      return lo.y();
    };
    boxes.append(Int3(0, 0, 0), Int3(8, 1, 8));  // ground
    boxes.append(Int3(2, 4, 2), Int3(4, 6, 4));  // a box floating above it
    boxes.append(Int3(3, 1, 3), Int3(4, 3, 4));  // a post on the ground, listed later
    // Starting in the ground: onto the ground (1), into the post (onto 3),
    // touching the floating box from below (onto 6).
    EXPECT_EQ(rest(Int3(2, 0, 2), Int3(4, 1, 4)), 6);
    // A later block over it lands on it.
    EXPECT_EQ(rest(Int3(3, 0, 3), Int3(4, 2, 4)), 7);
    // Touching a box on its low x side counts as an overlap; on its high
    // side it does not.
    EXPECT_EQ(rest(Int3(-1, 0, 0), Int3(0, 1, 1)), 1);
    EXPECT_EQ(rest(Int3(8, 0, 0), Int3(9, 1, 1)), 0);
    // Touching the ground at a corner, then the block before on its low z side.
    EXPECT_EQ(rest(Int3(-3, 0, -3), Int3(0, 1, 0)), 2);
    // Beside everything: stays where it starts.
    EXPECT_EQ(rest(Int3(20, -4, 20), Int3(22, -2, 22)), -4);
  }
}

// ---- literal and fast stacking give the same world --------------------------------------

namespace {

// A sample grid with few heights above `lowest` so that runs merge, random
// sizes up to the region.
std::vector<uint8_t> randomSamples(StdRand& r, int lowest, int& width, int& height) {
  width = 1 + r.next() % 32;
  height = 1 + r.next() % 32;
  const int nbHeights = 1 + r.next() % 4;
  std::vector<uint8_t> samples(static_cast<size_t>(width * height));
  for (uint8_t& s : samples) s = static_cast<uint8_t>(lowest + r.next() % nbHeights * 7);
  return samples;
}

}  // namespace

TEST(LandscapeGeneration, FastStackingMakesTheLiteralZonesOnManySeeds) {
  StdRand cases;
  cases.setState(2024);
  size_t nbZones = 0;
  for (int n = 0; n < 150; ++n) {
    const uint32_t seed = static_cast<uint32_t>(cases.next()) << 15 | static_cast<uint32_t>(cases.next());
    const int variant = n % 6 == 5 ? 0 : n % 5;
    const Int3 centre(cases.next() % 200 - 100, cases.next() % 40 - 20, cases.next() % 200 - 100);
    const int randomCubes = n % 10 == 0 ? 1000 : 250;
    std::vector<uint8_t> samples;
    RegionRecipe recipe = recipeAt(centre, variant, randomCubes);
    // One height map in four stands so high that its ground and the blocks
    // on it reach above the levels the fast form keeps per cell; another has
    // ground of no height (boxes it keeps apart from the levels).
    if (n % 6 == 5) {
      const int lowest = n % 24 == 23 ? 90 : n % 24 == 11 ? 0 : 1;
      samples = randomSamples(cases, lowest, recipe.sampleWidth, recipe.sampleHeight);
      recipe.samples = samples.data();
    }
    StdRand literalRand, fastRand;
    literalRand.setState(seed);
    fastRand.setState(seed);
    const ZonePlan literal = planRegion(recipe, literalRand, Stacking::Literal);
    const ZonePlan fast = planRegion(recipe, fastRand, Stacking::Fast);
    ASSERT_EQ(literal, fast) << "seed " << seed << " variant " << variant;
    ASSERT_EQ(literalRand.getState(), fastRand.getState());
    nbZones += literal.size();
  }
  EXPECT_GT(nbZones, 10000u);
}

TEST(LandscapeGeneration, FastRestingHeightEqualsTheLiteralScanOnBoxSoups) {
  // Small coordinates so that blocks touch, straddle and stack on boxes in
  // every way, including boxes with no extent, inverted boxes, flat blocks
  // and boxes below the start; kept without cells, with cells over part of
  // the soup and with cells over all of it. Tall soups give cells many
  // separate runs of filled levels, added below, between and over each
  // other. The kept levels start inside the soup (lower boxes are left to
  // the other list), below it, and end inside it (so do the higher ones):
  // blocks then climb through both kinds.
  StdRand r;
  r.setState(77);
  for (int n = 0; n < 400; ++n) {
    GeneratedBoxes noCells, someCells(Int2(0, 2), Int2(6, 7), 2), allCells(Int2(-6, -6), Int2(20, 20), -8),
        levelsEndInside(Int2(-6, -6), Int2(20, 20), 30 - GeneratedBoxes::LEVELS);
    const bool tall = n % 4 == 3;
    const int nbBoxes = r.next() % (tall ? 200 : 80);
    for (int j = 0; j < nbBoxes; ++j) {
      const Int3 lo(r.next() % 12, r.next() % (tall ? 60 : 12) - 3, r.next() % 12);
      const Int3 hi = lo + Int3(r.next() % 5 - (j % 9 == 0 ? 1 : 0), r.next() % 5, r.next() % 5);
      for (GeneratedBoxes* boxes : {&noCells, &someCells, &allCells, &levelsEndInside}) boxes->append(lo, hi);
    }
    for (int j = 0; j < 25; ++j) {
      const Int3 lo(r.next() % 14 - 1, r.next() % 14 - 4, r.next() % 14 - 1);
      const Int3 hi = lo + Int3(1 + r.next() % 3, r.next() % 5, 1 + r.next() % 3);
      const int literal = noCells.restingLowYLiteral(lo, hi);
      for (GeneratedBoxes* boxes : {&noCells, &someCells, &allCells, &levelsEndInside})
        ASSERT_EQ(boxes->restingLowY(lo, hi), literal) << n << " " << j;
    }
  }
}

// ---- heightmap landscapes --------------------------------------------------------------

TEST(LandscapeGeneration, PictureAreasAndRegionCentres) {
  struct Case {
    int size, n;
    float u;
    int from, to;
  };
  const Case cases[] = {{256, 8, -4.f, 0, 32},     {256, 8, 3.f, 224, 256}, {512, 32, -16.f, 0, 16},
                        {512, 32, 15.f, 496, 512}, {4, 8, -3.f, 0, 1},      {4, 8, 3.f, 3, 4}};
  for (const Case& t : cases) {
    const PictureArea area = regionPictureArea(t.size, t.size, t.u, t.u, t.n);
    EXPECT_EQ(area.extremity1, Int2(t.from, t.from)) << t.size << " " << t.u;
    EXPECT_EQ(area.extremity2, Int2(t.to, t.to)) << t.size << " " << t.u;
  }
  // Width and height apart: u along x, w along y.
  const PictureArea area = regionPictureArea(256, 64, 1.f, -2.f, 8);
  EXPECT_EQ(area.extremity1, Int2(160, 16));
  EXPECT_EQ(area.extremity2, Int2(192, 24));
  EXPECT_EQ(heightmapRegionCentre(Int3(5, -7, 100), 32, -4.f, 3.f), Int3(5 + 16 - 128, -7, 100 + 16 + 96));
}

TEST(LandscapeGeneration, BigFactorAtSubdivisionOneReadsEveryPixelUpTo103) {
  // 64 x 64 RGB: red = x * 4 + 3 (up to 255), y flips bit 0.
  LoadedImage picture;
  picture.width = picture.height = 64;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      picture.pixels.push_back(static_cast<uint8_t>(x * 4 + 3 - (y & 1)));
      picture.pixels.push_back(0);
      picture.pixels.push_back(0);
    }
  std::vector<uint8_t> samples(32 * 32);
  // The last region of a 2 x 2 landscape: pixels 32..63 on both axes.
  sampleRegionHeights(picture, regionPictureArea(64, 64, 0.f, 0.f, 2), 32, 4, samples.data());
  for (int k = 0; k < 32; ++k)
    for (int i = 0; i < 32; ++i) {
      const int red = (32 + i) * 4 + 3 - (k & 1);
      ASSERT_EQ(samples[static_cast<size_t>(i + k * 32)], red * 4 / 10 + 1) << i << " " << k;
    }
  EXPECT_EQ(samples[31], 103);
  // With alpha the pixel stride is 4 bytes.
  LoadedImage rgba;
  rgba.width = rgba.height = 2;
  rgba.isAlpha = true;
  rgba.pixels = {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 255, 0, 0, 0};
  std::vector<uint8_t> four(4);
  sampleRegionHeights(rgba, regionPictureArea(2, 2, -1.f, -1.f, 2), 2, 1, four.data());
  EXPECT_EQ(four, (std::vector<uint8_t>{2, 2, 2, 2}));  // one pixel (red 10) for the whole region
  sampleRegionHeights(rgba, {Int2(0, 0), Int2(2, 2)}, 2, 1, four.data());
  EXPECT_EQ(four, (std::vector<uint8_t>{2, 3, 4, 26}));
}

namespace {

// Writes an 8-bit RGB PNG whose red channel is given row by row.
void writeRedPng(const std::string& path, int width, int height, const std::function<int(int, int)>& red) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width * 3));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x * 3)] = static_cast<png_byte>(red(x, y));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Runs the test body inside a fresh scratch folder as working folder (the
// previous one comes back before the folder is removed).
struct ScratchFolder {
  ScopedScratchFolder scratch{"generation"};
  CurrentFolder inside{scratch.path()};
};

}  // namespace

TEST(LandscapeGeneration, HeightmapWorldOfEightByEightRegions) {
  ScratchFolder folder;
  SettingsScope settings(8, 0, 4);
  // 16 x 16 pixels, 2 x 2 for each region, read as 4 x 4 samples of 8 x 8
  // cubes: red 255 in the pixel column x = 15, 50 in the pixel row y = 2
  // (picture y runs along world z), 0 elsewhere.
  writeRedPng("world_heightmap.png", 16, 16, [](int x, int y) { return x == 15 ? 255 : (y == 2 ? 50 : 0); });
  std::string log;
  uint32_t stateAfter = 0;
  const Int3 cursor(0, -2, 0);
  const auto zones = zonesOfGeneration(
      1, 2,
      [&](IndexedWorld& w) {
        CoutCapture capture;
        EXPECT_TRUE(generateHeightmapWorld(w, cursor, 32, BODY, TOP, 8));
        log = capture.text();
      },
      &stateAfter);
  EXPECT_EQ(log,
            "Generate random full world ...\n"
            "Loading image 'world_heightmap.png' ...(png)... done (width=16 height=16 isAlpha=0)\n" +
                std::string(64, '=') + "... Generate random full world done.\n");
  EXPECT_EQ(stateAfter, 1u);  // no random blocks, no draw
  // Regions u = 3 (x 96..128) read the pixel columns 14 and 15: their
  // samples i = 2, 3 (x 112..128) are 103 cubes high. At w = -4 they are
  // uniform along z, so each sample column is one box: a body split at the
  // region borders of y and a top.
  float lowest = 1e9f, highest = -1e9f, minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const ZoneRecord& z : zones) {
    lowest = std::min(lowest, z.center.y() - z.size.y() / 2);
    highest = std::max(highest, z.center.y() + z.size.y() / 2);
    minX = std::min(minX, z.center.x() - z.size.x() / 2);
    maxX = std::max(maxX, z.center.x() + z.size.x() / 2);
    minZ = std::min(minZ, z.center.z() - z.size.z() / 2);
    maxZ = std::max(maxZ, z.center.z() + z.size.z() / 2);
  }
  EXPECT_EQ(lowest, -20.f);
  EXPECT_EQ(highest, (-2 + 103) * 10.f);
  EXPECT_EQ(Float2(minX, maxX), Float2(-1280.f, 1280.f));
  EXPECT_EQ(Float2(minZ, maxZ), Float2(-1280.f, 1280.f));
  EXPECT_NE(std::find(zones.begin(), zones.end(), cellZone(Int3(120, 64, -128), Int3(128, 96, -96), BODY)),
            zones.end());
  EXPECT_NE(std::find(zones.begin(), zones.end(), cellZone(Int3(120, 100, -128), Int3(128, 101, -96), TOP)),
            zones.end());
  // The pixel row y = 2 gives the samples k = 0, 1 of the regions w = -3
  // (z -96..-80) the height 50 * 4 / 10 + 1 = 21; the rows of region u = -4
  // are uniform along x, so each is one box.
  EXPECT_NE(std::find(zones.begin(), zones.end(), cellZone(Int3(-128, 18, -96), Int3(-96, 19, -88), TOP)), zones.end());
  EXPECT_NE(std::find(zones.begin(), zones.end(), cellZone(Int3(-128, 18, -88), Int3(-96, 19, -80), TOP)), zones.end());
}

TEST(LandscapeGeneration, MissingHeightmapChangesNothing) {
  ScratchFolder folder;
  std::string log;
  const auto zones = zonesOfGeneration(1, 2, [&](IndexedWorld& w) {
    CoutCapture capture;
    EXPECT_FALSE(generateHeightmapWorld(w, Int3(0, 0, 0), 32, BODY, TOP, 32));
    log = capture.text();
  });
  EXPECT_TRUE(zones.empty());
  EXPECT_EQ(log, "Generate random full world ...\n");
}
