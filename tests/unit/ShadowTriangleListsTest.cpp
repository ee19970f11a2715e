#include "world/ShadowTriangleLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<Float3> points(float base, int n) {
  std::vector<Float3> out;
  for (int i = 0; i < n; ++i) out.push_back(Float3(base, static_cast<float>(i), -base));
  return out;
}

std::vector<std::vector<Float3>> contents(const ShadowTriangleLists& lists) {
  std::vector<std::vector<Float3>> out;
  for (size_t face = 0; face < ShadowTriangleLists::NB_FACES; ++face) out.push_back(lists[face].toVector());
  return out;
}

}  // namespace

// Setting one face keeps the others, in face order, whatever the order of
// the calls; emptying every face frees the block.
TEST(ShadowTriangleLists, EachFaceIsReplacedAloneAndAnEmptySetHoldsNothing) {
  ShadowTriangleLists lists;
  EXPECT_TRUE(lists.empty());
  EXPECT_TRUE(lists[3].empty());
  lists.set(3, points(3, 6));
  lists.set(0, points(0, 3));
  lists.set(5, points(5, 4));
  lists.set(3, points(30, 9));
  EXPECT_EQ(contents(lists), (std::vector<std::vector<Float3>>{points(0, 3), {}, {}, points(30, 9), {}, points(5, 4)}));
  EXPECT_EQ(lists.totalSize(), 16u);
  // A face set from the lists' own points.
  lists.set(1, lists[5].toVector());
  lists.set(2, lists[3].data(), 2);
  EXPECT_EQ(lists[1].toVector(), points(5, 4));
  EXPECT_EQ(lists[2].toVector(), points(30, 2));
  for (size_t face = 0; face < ShadowTriangleLists::NB_FACES; ++face) lists.set(face, {});
  EXPECT_TRUE(lists.empty());
  EXPECT_EQ(lists.totalSize(), 0u);
}

// Zones are values: a copy owns its own points.
TEST(ShadowTriangleLists, CopiesAreIndependentAndMovesTakeTheBlock) {
  ShadowTriangleLists a;
  a.set(2, points(2, 3));
  ShadowTriangleLists b = a;
  EXPECT_EQ(b[2], a[2]);
  EXPECT_NE(b[2].data(), a[2].data());
  b.set(2, points(7, 3));
  EXPECT_EQ(a[2].toVector(), points(2, 3));
  a = b;
  EXPECT_EQ(a[2].toVector(), points(7, 3));
  a = a;
  EXPECT_EQ(a[2].toVector(), points(7, 3));
  ShadowTriangleLists empty;
  a = empty;
  EXPECT_TRUE(a.empty());

  const Float3* block = b[2].data();
  ShadowTriangleLists moved = std::move(b);
  EXPECT_EQ(moved[2].data(), block);
  moved.clear();
  EXPECT_TRUE(moved.empty());
}
