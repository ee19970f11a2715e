/*
 * Turns a region recipe into an ordered list of zone requests, the ground first and then the
 * random blocks resting on it. A planner lives for one call and fills two records side by side:
 * the plan it returns, and the boxes that later blocks are stacked on. Ground and blocks must
 * enter both, or a later block could be placed inside something already planned. The random draws
 * follow a fixed order, so the same recipe and generator state give the same plan.
 */
#include "generation/RegionPlan.h"

#include "core/Fatal.h"
#include "generation/GeneratedBoxes.h"
#include "generation/HeightGrid.h"
#include "generation/RandomBlocks.h"
#include "world/StdRand.h"

#include <algorithm>

void checkSampleGridSize(int sampleWidth, int sampleHeight, int rangeGeneration) {
  CHECK_AS(sampleWidth <= rangeGeneration && sampleHeight <= rangeGeneration,
           "sizeHeightmap.width() <= rangeGeneration && sizeHeightmap.height() <= rangeGeneration");
  CHECK_AS(sampleWidth >= 0 && sampleHeight >= 0, "sizeHeightmap.width() >= 0 && sizeHeightmap.height() >= 0");
}

void appendColumn(ZonePlan& plan, const Int3& hi, const Int3& lo, int32_t topType, int32_t bodyType) {
  // From y 4 to y 7 the body takes 4 to 6 and the top 6 to 7; from 4 to 5 there is only a top. A
  // column without height also takes the short branch and still adds one request.
  if (hi.y() > lo.y() + 1) {
    plan.emplace_back(lo, Int3(hi.x(), hi.y() - 1, hi.z()), bodyType);
    plan.emplace_back(Int3(lo.x(), hi.y() - 1, lo.z()), hi, topType);
  } else {
    plan.emplace_back(lo, hi, topType);
  }
}

namespace {

Int3 componentMin(Int3 a, Int3 b) {
  return Int3(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
}
Int3 componentMax(Int3 a, Int3 b) {
  return Int3(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
}

// How far a block reaches beyond the cells its position is drawn from
// (9 cubes), plus the cell its high side touches; the same below the
// lowest ground.
constexpr int BLOCK_REACH = 10;

// The recipe and the generator are held by reference and must outlive the planner. v has to stay
// declared before boxes: members are initialised in declaration order, and the area given to boxes
// is computed from v.
class RegionPlanner {
 public:
  RegionPlanner(const RegionRecipe& recipe, StdRand& rand, Stacking stacking)
      : r(recipe),
        rand(rand),
        stacking(stacking),
        v(recipe.rangeGeneration / 2),
        boxes(Int2(recipe.centre.x() - v - BLOCK_REACH, recipe.centre.z() - v - BLOCK_REACH),
              Int2(recipe.centre.x() + recipe.rangeGeneration - v + BLOCK_REACH,
                   recipe.centre.z() + recipe.rangeGeneration - v + BLOCK_REACH),
              recipe.centre.y() - v - BLOCK_REACH) {}

  ZonePlan run() {
    addGround();
    addRandomBlocks();
    // The plan is a member, so without the explicit move it would be copied. The planner is used
    // up afterwards.
    return std::move(plan);
  }

 private:
  // A ground box of one type, as given by two corners.
  void addGroundBox(Int3 cornerA, Int3 cornerB) {
    plan.emplace_back(cornerA, cornerB, r.topType);
    // The stacking boxes need a true low and high corner, while the plan keeps the corners as they
    // were given.
    boxes.append(componentMin(cornerA, cornerB), componentMax(cornerA, cornerB));
  }

  void addColumn(Int3 hi, Int3 lo) {
    appendColumn(plan, hi, lo, r.topType, r.bodyType);
    boxes.append(lo, hi);
  }

  void addGround() {
    const Int3 c = r.centre;
    const int a = c.x(), b = c.y(), d = c.z();
    if (r.variant == 0) {
      if (r.samples == nullptr) {
        addGroundBox(Int3(a - v, b, d - v), Int3(a + v, b + 1, d + v));
        return;
      }
      const HeightGrid grid(c, r.rangeGeneration, r.samples, r.sampleWidth, r.sampleHeight);
      int h = 0;
      if (grid.isUniform(h)) {
        addColumn(Int3(a + v, b + h, d + v), Int3(a - v, b, d - v));
        return;
      }
      const BoxList chosen = grid.mergeWithFewerBoxes();
      // Room for the random blocks too (fewer than the setting).
      const size_t mostBlocks = static_cast<size_t>(std::max(r.additionalRandomCubes, 0));
      // A column or block makes at most two zones but only one box, hence the factor of two for
      // the plan alone.
      plan.reserve(2 * (chosen.size() + mostBlocks));
      boxes.reserve(chosen.size() + mostBlocks);
      for (size_t j = 0; j < chosen.size(); ++j) addColumn(chosen.posEnd[j], chosen.posBeg[j]);
      return;
    }
    // Hillsides: steps one cube thick and deep, one cube longer than the slab.
    for (int i = -v; i < v; ++i) {
      switch (r.variant) {
        // At i = 3 this step fills b + 3 to b + 4 and blockBaseY gives b + 3, so a block there
        // starts inside the step and gets lifted. In variants 2 and 4 the step at i = 3 ends at b
        // - 3, which is exactly the base height.
        case 1: addGroundBox(Int3(a + i, b + i, d - v), Int3(a + i + 1, b + i + 1, d + v + 1)); break;
        case 2: addGroundBox(Int3(a + i, b - i - 1, d - v), Int3(a + i + 1, b - i, d + v + 1)); break;
        case 3: addGroundBox(Int3(a - v, b + i, d + i), Int3(a + v + 1, b + i + 1, d + i + 1)); break;
        case 4: addGroundBox(Int3(a - v, b - i - 1, d + i), Int3(a + v + 1, b - i, d + i + 1)); break;
      }
    }
  }

  void addRandomBlocks() {
    const int count = drawRandomBlockCount(r.additionalRandomCubes, rand);
    if (count == 0) return;
    plan.reserve(plan.size() + 2 * static_cast<size_t>(count));
    boxes.reserve(boxes.size() + static_cast<size_t>(count));
    const Int3 c = r.centre;
    const int range = r.rangeGeneration;
    // The sizes of all blocks are drawn before the first position is.
    for (BlockSize size : drawBlockSizes(count, rand)) {
      // A range of 32 gives v = 16 and offsets from -16 to 15. x is drawn before z.
      const int x = c.x() + (rand.next() % range - v);
      const int z = c.z() + (rand.next() % range - v);
      const Int3 at(x, blockBaseY(r.variant, c, x, z), z);
      const BlockExtents extents = drawBlockExtents(size, rand);
      Int3 lo = at - extents.lower;
      Int3 hi = at + extents.upper;
      // The resting height must be found before the block is appended, or the block would collide
      // with its own box.
      liftBlockTo(lo, hi, stacking == Stacking::Literal ? boxes.restingLowYLiteral(lo, hi) : boxes.restingLowY(lo, hi));
      boxes.append(lo, hi);
      appendColumn(plan, hi, lo, r.topType, r.bodyType);
    }
  }

  const RegionRecipe& r;
  StdRand& rand;
  Stacking stacking;
  const int v;
  GeneratedBoxes boxes;
  ZonePlan plan;
};

}  // namespace

ZonePlan planRegion(const RegionRecipe& recipe, StdRand& rand, Stacking stacking) {
  checkSampleGridSize(recipe.sampleWidth, recipe.sampleHeight, recipe.rangeGeneration);
  // The range is the divisor in the position draws, so zero has to stop here.
  CHECK(recipe.rangeGeneration > 0);
  // An unknown variant must not pass as an empty ground when no block is drawn.
  CHECK_AS(recipe.variant >= 0 && recipe.variant <= 4, "false");
  return RegionPlanner(recipe, rand, stacking).run();
}
